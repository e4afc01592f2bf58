engine_mode = 0
engine_name = "Baldur's Gate - Enhanced Edition"
-- engine_name = 'old'
