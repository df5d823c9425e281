-- The first island's script. Besides its work it notes what the level
-- called, in level variables ("calls_<event>", "timer_<n>"), which the
-- tests read back.

local function count(name)
  set_loc_var(name, tostring((tonumber(get_loc_var(name)) or 0) + 1))
end

function OnLoading()
  count("calls_OnLoading")
  -- A global of this state: a restart's fresh state has none.
  loading_mark = "set"
end

function Initialize()
  count("calls_Initialize")
  set_loc_var("mark_after_initialize", loading_mark or "")
  -- Here, not in OnLoading: Initialize resets the counters and the grid.
  load_xml("location1")
  start_random_at(90)
  -- The supply pages: amount, price, seconds; material offer 3 is the bonus.
  material_config(0, 20, 500, 10.0)
  material_config(1, 50, 1100, 20.0)
  material_config(2, 80, 1500, 25.0)
  material_config(3, 120, 1800, 30.0)
  worker_config(0, 1, 400, 8.0)
  worker_config(1, 3, 1000, 15.0)
  -- The island's two goals: guests checked in and money earned.
  set_task("tourists", "tourist", 8, 1, "goal_tourists")
  set_task("money", "money", 7500, 2, "goal_money")
  -- The money goal shows the starting money from the first look, a
  -- restart's too; OnTimer follows it from then on.
  modify_task("money", get_param("money"))
  -- The surf, now and then.
  set_sound_effect("waves", false, 0)
  set_loc_var("start_money", tostring(get_param("money")))
  set_loc_var("start_workers", tostring(get_param("workers")))
  set_loc_var("start_materials", tostring(get_param("materials")))
end

function on_goal_closed()
  count("calls_on_goal_closed")
end

function on_game_started()
  count("calls_on_game_started")
end

function OnTimer(seconds)
  count("calls_OnTimer")
  local n = tonumber(get_loc_var("calls_OnTimer"))
  set_loc_var("timer_" .. n, string.format("%.3f", seconds))
  -- The goals follow the guests and the money; both reached end the level.
  modify_task("tourists", get_param("cur_tourist"))
  modify_task("money", get_param("money"))
  if is_level_completed() then
    level_complete()
  end
end

function OnBuild(b)
  count("calls_OnBuild")
end

function OnBuildComplete(b)
  count("built")
end

-- The first swimmer a player meets comes with the tip on saving him, on
-- either island; the player's profile keeps it seen.
function OnTouristDrow(t)
  count("calls_OnTouristDrow")
  if quest_get_progress("rescue_tip") ~= "seen" then
    quest_progress("rescue_tip", "seen")
    display_dlg("hint_window", "on_rescue_hint_closed")
  end
end

function on_rescue_hint_closed()
  count("calls_on_rescue_hint_closed")
end

function OnInsertTourist(h)
  count("checkins")
end
