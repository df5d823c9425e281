-- The closing quest: once both islands are won (location2 marks its
-- completion, and it opens only after location1), the assistant says so on
-- the world map, once.

local function say_it()
	quest_display_dlg("assistant", "common", "quest_final\\done", "on_done_closed")
end

function on_init()
	-- Won while the game ended before the line was read: it comes now.
	if is_level_completed(2) then
		say_it()
	end
end

function on_level_complete(level)
	if level == "location2" and is_level_completed(2) then
		say_it()
	end
end

function on_done_closed()
	quest_progress("quest_final", "done")
	quest_remove("quest_final")
end
