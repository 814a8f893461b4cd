#pragma once
// The splash scene (build index 0): the logo presentation and the consent panel, on a canvas of
// their own. Art is plain coloured shapes.
namespace SplashScene {
void Build();
}
