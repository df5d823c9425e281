-- The demo quest: the assistant greets the player on the world map, rewards
-- the first completed location, then offers the card game and thanks the
-- player for it.

function on_init()
	print("quest_demo on_init")
	char_enable("assistant", true)
	char_quest("assistant", "quest_demo")
	if quest_get_progress("quest_demo") == "" then
		quest_display_dlg("assistant", "common", "quest_demo\\intro", "on_intro_closed")
	end
end

function on_intro_closed()
	quest_progress("quest_demo", "started")
end

function on_timer()
	timer_calls = (timer_calls or 0) + 1
end

function on_level_complete(level)
	print("quest_demo on_level_complete " .. level)
	if level == "location1" and quest_get_progress("quest_demo") == "started" then
		quest_progress("quest_demo", "reward")
		if add_param ~= nil then
			add_param("wealth", 500)
		end
		quest_display_dlg("assistant", "common", "quest_demo\\reward", "on_reward_closed")
	end
end

function on_reward_closed()
end

function on_character_click(name)
	print("quest_demo on_character_click " .. name)
	if quest_get_progress("quest_demo") == "reward" then
		show_game("cards_1", "on_cards_done")
	end
end

-- Won or skipped, the game ends with the assistant's word; the quest goes
-- once it is read.
function on_cards_done()
	quest_progress("quest_demo", "done")
	quest_display_dlg("assistant", "common", "quest_demo\\cards_done", "on_thanks_closed")
end

function on_thanks_closed()
	quest_remove("quest_demo")
end
