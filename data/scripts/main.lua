-- The game's main script. Only definitions at the top level: the chunk runs
-- on the loader thread while resources are locked, so it must call nothing.

-- What a player has seen once stays seen: kept in the player's profile as
-- a progress text of its own name.
local function seen(name)
	return quest_get_progress(name) == "seen"
end

local function show_help()
	if not seen("doc_help") and show_document ~= nil then
		show_document("doc_help", "on_doc_done")
	end
end

-- After the main menu has gone towards the world map, at every game start:
-- the research button on the global panel, the assistant's speech bubbles,
-- the demo quest and the closing one, then the intro dialog and the help page, each only
-- until the player has once got through it.
function main()
	print("main() entered the map")
	apply_bonus("research")
	add_dialog_form("common")
	add_dialog_form("common_r")
	-- A quest played to its end stays ended on the next start.
	if quest_get_progress("quest_demo") ~= "done" then
		quest_add("quest_demo")
	end
	if quest_get_progress("quest_final") ~= "done" then
		quest_add("quest_final")
	end
	if not seen("intro") and show_dialog ~= nil then
		show_dialog("intro", "on_intro_done")
	else
		show_help()
	end
end

-- When the intro dialog has ended: the help page follows.
function on_intro_done()
	print("intro done")
	quest_progress("intro", "seen")
	show_help()
end

-- When the help page has been closed.
function on_doc_done()
	print("doc done")
	quest_progress("doc_help", "seen")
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

-- The map's final bonus.
function on_fake_button()
	print("on_fake_button()")
end
