#pragma once
// Whether a ray, sweep or overlap query reports trigger colliders.
enum class QueryTriggers {
    Collide,  // triggers are hit like any collider (the default)
    Ignore,   // triggers are passed through
};
