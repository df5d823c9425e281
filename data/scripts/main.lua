-- The game's main script. Only definitions at the top level: the chunk runs
-- on the loader thread while resources are locked, so it must call nothing.

-- After the main menu has gone towards the world map.
function main()
	print("main() entered the map")
	if show_dialog ~= nil then
		show_dialog("intro", "on_intro_done")
	end
end

-- When the intro dialog has ended: the help page follows.
function on_intro_done()
	print("intro done")
	if show_document ~= nil then
		show_document("doc_help", "on_doc_done")
	end
end

-- When the help page has been closed.
function on_doc_done()
	print("doc done")
end

-- After a new player was created.
function on_start()
	print("on_start() new profile")
end

-- The world map's house bonuses.
function OnBuyHouse()
	print("OnBuyHouse()")
end

function OnTryHouse()
	print("OnTryHouse()")
end
