#pragma once

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/CylinderCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Records every trigger and collision callback its object receives, with the frame and the object's position at that
// moment, and can react to one.
class ContactRecorder : public ComponentOf<ContactRecorder>
{
public:
    enum class Kind
    {
        TriggerEnter,
        TriggerExit,
        CollisionEnter
    };

    struct Entry
    {
        Kind What;
        const Collider* Other;
        std::int64_t Frame;
        Vector3 Position;
        std::vector<ContactPoint> Contacts;
    };

    std::vector<Entry> Entries;
    std::function<void(ContactRecorder&, Kind, Collider&)> Reaction;

    void OnTriggerEnter(Collider& other) override { Note(Kind::TriggerEnter, other, {}); }
    void OnTriggerExit(Collider& other) override { Note(Kind::TriggerExit, other, {}); }
    void OnCollisionEnter(const Collision& collision) override
    {
        Note(Kind::CollisionEnter, *collision.Other, collision.Contacts);
    }

    int Count(Kind what, const Collider* other = nullptr) const
    {
        int count = 0;
        for (const Entry& entry : Entries)
        {
            count += entry.What == what && (!other || entry.Other == other) ? 1 : 0;
        }
        return count;
    }

    const Entry* First(Kind what, const Collider* other = nullptr) const
    {
        for (const Entry& entry : Entries)
        {
            if (entry.What == what && (!other || entry.Other == other))
            {
                return &entry;
            }
        }
        return nullptr;
    }

private:
    void Note(Kind what, Collider& other, std::span<const ContactPoint> contacts)
    {
        Entries.push_back({what, &other, Time::FrameCount(), GetTransform().Position(),
                           std::vector<ContactPoint>(contacts.begin(), contacts.end())});
        if (Reaction)
        {
            Reaction(*this, what, other);
        }
    }
};

// Moves its kinematic body at a constant velocity with MovePosition on every physics step, as the game's ball does.
class KinematicMover : public ComponentOf<KinematicMover>
{
public:
    explicit KinematicMover(const Vector3& velocity) : Velocity(velocity) {}

    Vector3 Velocity;

    void FixedUpdate() override
    {
        RigidBody& body = *GetGameObject().GetComponent<RigidBody>();
        body.MovePosition(body.Position() + Velocity * Time::DeltaTime());
    }
};

// Moves its object through its Transform once per rendered frame, as a patrol's tween does.
class TransformMover : public ComponentOf<TransformMover>
{
public:
    explicit TransformMover(const Vector3& velocity) : Velocity(velocity) {}

    Vector3 Velocity;

    void Update() override { GetTransform().SetPosition(GetTransform().Position() + Velocity * Time::DeltaTime()); }
};

// An engine with an empty running scene, run at 50 frames a second so that every frame has exactly one physics step
// of 0.02 s, and builders for the bodies the game uses.
class PhysicsTestScene
{
public:
    static constexpr double FrameSeconds = 0.02;
    static constexpr float PinRadius = 0.12f;
    static constexpr float PinHeight = 0.38f;
    static constexpr float PinMass = 1.5f;

    Engine engine;

    void Simulate(double seconds)
    {
        engine.RunFrames(static_cast<int>(std::lround(seconds / FrameSeconds)), FrameSeconds);
    }

    PhysicsWorld& World() { return PhysicsWorld::Of(engine.ActiveScene()); }

    GameObject& Object(std::string name, const Vector3& position, Transform* parent = nullptr)
    {
        GameObject& object = engine.ActiveScene().CreateObject(std::move(name), parent);
        object.GetTransform().SetPosition(position);
        return object;
    }

    // A static slab 40 units square whose top face is at y = 0.
    GameObject& Floor()
    {
        GameObject& floor = Object("Floor", Vector3(0.0f, -0.5f, 0.0f));
        floor.AddComponent<BoxCollider>(Vector3(40.0f, 1.0f, 40.0f));
        return floor;
    }

    GameObject& KinematicBall(const Vector3& position, float radius, const Vector3& velocity)
    {
        GameObject& ball = Object("Ball", position);
        ball.AddComponent<SphereCollider>(radius);
        ball.AddComponent<RigidBody>().SetIsKinematic(true);
        ball.AddComponent<KinematicMover>(velocity);
        ball.AddComponent<ContactRecorder>();
        return ball;
    }

    // A dynamic pin standing with its base at the given point.
    GameObject& Pin(const Vector3& base, Transform* parent = nullptr)
    {
        GameObject& pin = Object("Pin", base, parent);
        pin.AddComponent<CylinderCollider>(PinRadius, PinHeight, Vector3(0.0f, 0.5f * PinHeight, 0.0f));
        pin.AddComponent<RigidBody>().SetMass(PinMass);
        pin.AddComponent<ContactRecorder>();
        return pin;
    }

    // Ten pins in a triangle pointing at -z: rows of 1, 2, 3 and 4 pins 0.3 apart, the head pin at head.
    std::vector<GameObject*> PinTriangle(const Vector3& head)
    {
        std::vector<GameObject*> pins;
        for (int row = 0; row < 4; ++row)
        {
            for (int column = 0; column <= row; ++column)
            {
                const float x = 0.3f * (static_cast<float>(column) - 0.5f * static_cast<float>(row));
                pins.push_back(&Pin(head + Vector3(x, 0.0f, 0.3f * static_cast<float>(row))));
            }
        }
        return pins;
    }

    GameObject& TriggerBox(const Vector3& position, const Vector3& size, Transform* parent = nullptr)
    {
        GameObject& trigger = Object("Trigger", position, parent);
        trigger.AddComponent<BoxCollider>(size).SetIsTrigger(true);
        trigger.AddComponent<ContactRecorder>();
        return trigger;
    }
};

inline ContactRecorder& RecorderOf(GameObject& object)
{
    return *object.GetComponent<ContactRecorder>();
}

inline Collider& ColliderOf(GameObject& object)
{
    return *object.GetComponent<Collider>();
}

// The angle in degrees between the object's up axis and the world's.
inline float TiltDegrees(const GameObject& object)
{
    const float cosine = glm::clamp(glm::dot(object.GetTransform().Up(), Vector3(0.0f, 1.0f, 0.0f)), -1.0f, 1.0f);
    return glm::degrees(std::acos(cosine));
}
