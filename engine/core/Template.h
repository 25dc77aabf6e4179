#pragma once

#include "engine/core/Scene.h"

#include <string>

// An object tree kept outside the running scene, from which copies are instantiated. Its components never wake;
// build it through Root() like any object.
class Template
{
public:
    explicit Template(std::string name);

    GameObject& Root() { return *_root; }
    const GameObject& Root() const { return *_root; }
    const std::string& Name() const { return _root->Name(); }

private:
    Scene _scene{nullptr};
    GameObject* _root;
};
