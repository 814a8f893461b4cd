#pragma once
// What the page (and the browser test) may ask the running game, as C functions JavaScript calls
// through Module.ccall; web/tubeslide-page.js wraps them as window.tubeslide. Answers are JSON
// texts, valid until the next call:
//   tubeslide_state()       {"frames":n,"animationFrames":m,"scene":"Level_1","consent":true,"level":1,
//                            "bank":548,"paintScore":120,"x":57.5,"race":"racing","paused":false,"timeScale":1,
//                            "drawing":true,"contextRestores":0,"vibration":true,"hapticsOn":false}
//       frames the game stepped, animationFrames the browser's calls of the frame loop (more
//       while the game waits for its files); consent is whether the privacy consent was given;
//       level and bank are the live game's (null until its objects exist); paintScore and x are
//       the player's rider's; race is "none", "waiting" (the first press starts it), "racing",
//       "finished" or "results"; paused is the hidden page's pause; drawing is false while the
//       browser has taken the WebGL context away, contextRestores counts its returns;
//       vibration is whether the game's pulses reach navigator.vibrate (the browser has it),
//       hapticsOn whether the game plays them.
//   tubeslide_robot()       {"reports":["{...}",...],"done":false,"finished":false} with --autoplay:
//       the report line of each race the robot completed, as --report writes it; done once the
//       run has ended, finished whether it played all its races.
//   tubeslide_button(name)  {"x":..,"y":..,"left":..,"top":..,"right":..,"bottom":..} the centre
//       and the edges of the active UI element `name` in CSS pixels from the canvas's top-left
//       corner, or null when none is shown.
#include <string>

class Engine;
class WebCanvas;
class WebPageVisibility;

namespace PageHooks {

// The game the hooks answer for; frames counts the frames it stepped.
void Attach(Engine& engine, WebCanvas& canvas, const WebPageVisibility& visibility);
void FrameDone();
// The robot's run: a completed race's report line, and the run's end.
void RaceReported(const std::string& line);
void RobotRunDone(bool finished);

}  // namespace PageHooks
