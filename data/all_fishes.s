-- What the fish of a tank do now and then, one word a line, read in a cycle.
eat
hidingGame
effect
medic
goGame
eat
