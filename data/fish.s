- What a fish does by itself, one command a line, read in a cycle.
swim 3..6
study 3..5
swim 2..4
around 4..6
swim 3..5
hide 3..5
school
swim 2..4
eat 3..4
swim 4..6
cursor_look
swim 3..5
cursor_love
