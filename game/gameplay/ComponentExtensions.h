#pragma once

class Component;
class GameObject;
class Template;
class Transform;

// Spawning effect templates where a component or a transform stands.
class ComponentExtensions
{
public:
    ComponentExtensions() = delete;

    // A copy of the template at behaviour's world position and rotation, without a parent; null (nothing spawned)
    // when the template is absent.
    static GameObject* InstantiateAtCurrentTransform(const Component& behaviour, const Template* effectTemplate);
    // The same at refTransform's world position and rotation; null when the template or refTransform is absent.
    // behaviour is not used.
    static GameObject* InstantiateAtTransform(const Component& behaviour, const Template* effectTemplate,
                                              const Transform* refTransform);
};
