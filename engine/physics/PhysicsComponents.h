#pragma once

// Registers the physics layer's component kinds (RigidBody and the colliders) for content.
class PhysicsComponents
{
public:
    static void Register();
};
