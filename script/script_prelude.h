#pragma once

// The JavaScript that makes the script's `a` and `console`, evaluated as the worker starts: a
// function of the worker's sink, the values and the event limit, which returns `a` and a
// function that hands on the events still kept.
extern const char* const ScriptPrelude;
