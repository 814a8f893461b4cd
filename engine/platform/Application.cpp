/*
 * Creates the shared settings on first use and returns them thereafter.
 */
#include "engine/platform/Application.h"

Application& Application::Instance() {
    static Application instance;
    return instance;
}
