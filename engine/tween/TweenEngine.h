#pragma once
class TweenEngine {
public:
    void Step(float dt);
    void Clear();
};
