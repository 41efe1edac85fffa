"""The pieces of tools/make_data.py: each module draws or writes one kind of
the game's data."""
