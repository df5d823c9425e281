-- The dialog windows' test script: openers that name their callback, and
-- callbacks that count and log each call ("dialog_test: <name> <count>").

calls = {}

function note(name)
	calls[name] = (calls[name] or 0) + 1
	log("dialog_test: " .. name .. " " .. calls[name])
end

function cb() note("cb") end
function doc_done() note("doc_done") end
function ispy_done() note("ispy_done") end
function game_done() note("game_done") end
function answer_1() note("answer_1") end
function answer_2() note("answer_2") end

function open_dialog(name) show_dialog(name, "cb") end
function open_document(name) show_document(name, "doc_done") end
function open_ispy(name) show_ispy(name, "ispy_done") end
function open_game(name) show_game(name, "game_done") end
