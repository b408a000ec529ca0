// Game components live in the sub-folders.
