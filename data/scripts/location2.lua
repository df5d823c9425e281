-- The second island's script: its goals are guests checked in (the Inn and
-- a park bring them) and the lighthouse's search. The script places the
-- scripted lighthouse once the opening has ended; its one button opens the
-- hidden-object game, whose end pays, completes that goal and lights the
-- lighthouse with a job.

function Initialize()
  -- Here, not in OnLoading: Initialize resets the counters and the grid.
  load_xml("location2")
  start_random_at(60)
  set_task("tourists", "tourist", 8, 1, "goal_tourists")
  set_task("lighthouse", "lighthouse", 1, 2, "goal_lighthouse")
  set_sound_effect("waves", false, 0)
end

function on_game_started()
  L = build_custom(150, "lighthouse")
  custom_command(L, "add_button", "special_1", "on_search", "can_search", "search_popup")
end

-- The rescue tip comes with the first swimmer a player meets, as on
-- location1.
function OnTouristDrow(t)
  if quest_get_progress("rescue_tip") ~= "seen" then
    quest_progress("rescue_tip", "seen")
    display_dlg("hint_window", "on_hint_closed")
  end
end

function on_hint_closed()
  set_loc_var("hint", "1")
end

function can_search(b)
  return get_loc_var("found") ~= "1"
end

function on_search(b)
  -- The mini-game does not stop the level clock by itself.
  stop_level(true)
  show_ispy("ispy_1", "on_ispy_done")
end

function on_ispy_done()
  stop_level(false)
  set_loc_var("found", "1")
  add_param("money", 1000)
  modify_task("lighthouse", 1)
  custom_command(L, "run_job", "building_bars", 1, 5.0, "on_light_done")
end

function on_light_done(b)
  set_loc_var("lit", "1")
end

function OnTimer(seconds)
  modify_task("tourists", get_param("cur_tourist"))
  if is_level_completed() then
    level_complete()
  end
end

-- This island opens only once location1 is won: with it both are, and the
-- closing quest says so on the map.
function OnLevelComplete()
  set_level_complete(2)
end
