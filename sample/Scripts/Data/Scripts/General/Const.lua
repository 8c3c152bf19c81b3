-- Constants of this game.

COLLECTORS_EDITION = false

GAME_TITLE = 'Wyldmere: Grimhallow'
