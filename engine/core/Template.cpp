/*
 * Creates the root inside _scene, which is declared, and so constructed, before _root.
 */
#include "engine/core/Template.h"

Template::Template(std::string name) : _root(&_scene.CreateObject(std::move(name))) {}
