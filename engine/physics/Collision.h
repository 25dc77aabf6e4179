#pragma once

#include "engine/physics/ContactPoint.h"

#include <span>

class Collider;
class GameObject;
class RigidBody;

// What OnCollisionEnter receives: the other collider of a new contact and where the two touch. The data is transient:
// it is valid only during the call, so keep a WeakRef to the other collider or copies of the points, never the
// Collision or its span.
struct Collision
{
    Collider* Other = nullptr;
    // The body the other collider belongs to; null when that collider is static.
    RigidBody* OtherBody = nullptr;
    // The object that carries the other collider (a child of the body's object for a compound body).
    GameObject* OtherObject = nullptr;
    // At least one point, world space, normals towards the receiving collider.
    std::span<const ContactPoint> Contacts;
};
