#pragma once
// The level scenes "Level_1" … "Level_3": one per environment, each with its light and sky, the
// level loader and its templates, the finish area, the fog plane, the riders and the camera.
namespace LevelScene {
// sceneNumber 1, 2 or 3.
void Build(int sceneNumber);
}
