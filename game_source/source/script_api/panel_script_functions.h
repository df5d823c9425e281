#pragma once

// The script functions of the in-level panel and its goals: "panel_hide",
// "setFreeze", "setupColor", "hide_awards", "set_task" and "modify_task".
// Each works on the published panel and does nothing (logged) before one
// exists.

class cScriptCall;

// Under the script server's lock; only script states made afterwards see
// the names.
void RegisterPanelScriptFunctions();

// "panel_hide" (path, ...): every argument but the last names an object
// below the panel, hidden until the panel hides.
int PanelHide(cScriptCall* call);
// "setFreeze" (flag).
int SetFreeze(cScriptCall* call);
// "setupColor" (unused, warning, income): "alpha red green blue" texts.
int SetupColor(cScriptCall* call);
// "hide_awards" (): covers the goals window's awards until the next level.
int HideAwards(cScriptCall* call);
// "set_task" (name, kind, needed, stars, text id).
int SetTask(cScriptCall* call);
// "modify_task" (name, value).
int ModifyTask(cScriptCall* call);
