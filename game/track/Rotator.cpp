#include "game/track/Rotator.h"

#include "engine/core/Time.h"
#include "engine/scene/Transform.h"

void Rotator::Update() { transform().Rotate(rotation * Time::deltaTime()); }
