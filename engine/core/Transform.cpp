/*
 * Keeps an object's placement as local values and derives world values from them on demand. A
 * change takes a new stamp; the world matrix, inverse and rotation are cached with the highest
 * stamp of the parent chain and rebuilt when a later read finds another one. World setters first
 * convert into the parent's space, so the local values remain the one source. Reparenting takes a
 * stamp too, which makes a whole subtree stale without visiting it.
 */
#include "engine/core/Transform.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

#include <algorithm>
#include <cassert>

namespace
{
// Translation × rotation × scale, written out: the rotation's columns scaled, the position as the last column.
Matrix4 LocalMatrix(const Vector3& position, const Quaternion& rotation, const Vector3& scale)
{
    // Scaling the columns applies the scale before the rotation: unrotated, scale (2, 1, 1) takes
    // the point (1, 0, 0) to (2, 0, 0) plus the position.
    Matrix4 local = glm::mat4_cast(rotation);
    local[0] *= scale.x;
    local[1] *= scale.y;
    local[2] *= scale.z;
    local[3] = Vector4(position, 1.0f);
    return local;
}
} // namespace

void Transform::SetLocalPositionAndRotation(const Vector3& position, const Quaternion& rotation)
{
    _localPosition = position;
    SetLocalRotation(rotation);
}

Vector3 Transform::Position() const
{
    return _parent ? _parent->TransformPoint(_localPosition) : _localPosition;
}

Quaternion Transform::Rotation() const
{
    return _parent ? RotationAt(WorldChangeStamp()) : _localRotation;
}

Quaternion Transform::RotationAt(std::uint64_t stamp) const
{
    if (!_parent)
    {
        return _localRotation;
    }
    if (_world.RotationStamp != stamp)
    {
        // The parent is asked by its own chain stamp: the one given here may be higher and would
        // make the parent's cache look stale at its next read.
        _world.Rotation = _parent->Rotation() * _localRotation;
        _world.RotationStamp = stamp;
    }
    return _world.Rotation;
}

Vector3 Transform::LossyScale() const
{
    // Multiplies axis by axis and ignores rotations between levels, so it is approximate for a
    // rotated child of an unevenly scaled parent.
    return _parent ? _parent->LossyScale() * _localScale : _localScale;
}

Vector3 Transform::LocalPositionFor(const Vector3& position, std::uint64_t parentStamp) const
{
    return _parent ? Vector3(_parent->InverseAt(parentStamp) * Vector4(position, 1.0f)) : position;
}

Quaternion Transform::LocalRotationFor(const Quaternion& rotation, std::uint64_t parentStamp) const
{
    const Quaternion normalized = glm::normalize(rotation);
    return _parent ? glm::normalize(glm::inverse(_parent->RotationAt(parentStamp)) * normalized) : normalized;
}

void Transform::SetPosition(const Vector3& position)
{
    _localPosition = LocalPositionFor(position, ParentStamp());
    Touch();
}

void Transform::SetRotation(const Quaternion& rotation)
{
    _localRotation = LocalRotationFor(rotation, ParentStamp());
    Touch();
}

const Matrix4& Transform::SetPositionAndRotation(const Vector3& position, const Quaternion& rotation)
{
    // The parent's chain is read once for its inverse, its rotation and its matrix.
    const std::uint64_t parentStamp = ParentStamp();
    _localPosition = LocalPositionFor(position, parentStamp);
    _localRotation = LocalRotationFor(rotation, parentStamp);
    Touch();
    // The newest stamp is the chain's; the matrix is made as LocalToWorldMatrix makes it.
    const Matrix4 local = LocalMatrix(_localPosition, _localRotation, _localScale);
    _world.LocalToWorld = _parent ? _parent->MatrixAt(parentStamp) * local : local;
    // This stamp was just taken and is above all others, so it equals WorldChangeStamp without a
    // walk: with the parent's chain at 7 and 8 taken here, later reads ask for 8 and find the
    // matrix ready.
    _world.MatrixStamp = _changeStamp;
    return _world.LocalToWorld;
}

const Matrix4& Transform::LocalToWorldMatrix() const
{
    return MatrixAt(WorldChangeStamp());
}

const Matrix4& Transform::MatrixAt(std::uint64_t stamp) const
{
    if (_world.MatrixStamp != stamp)
    {
        _world.LocalToWorld =
            _parent ? _parent->LocalToWorldMatrix() * LocalMatrix(_localPosition, _localRotation, _localScale)
                    : LocalMatrix(_localPosition, _localRotation, _localScale);
        _world.MatrixStamp = stamp;
    }
    return _world.LocalToWorld;
}

const Matrix4& Transform::WorldToLocalMatrix() const
{
    return InverseAt(WorldChangeStamp());
}

const Matrix4& Transform::InverseAt(std::uint64_t stamp) const
{
    const Matrix4& localToWorld = MatrixAt(stamp);
    // Compared with the matrix's stamp because SetPositionAndRotation renews the matrix alone; the
    // inverse is then worked out at its first use.
    if (_world.InverseStamp != _world.MatrixStamp)
    {
        _world.WorldToLocal = glm::inverse(localToWorld);
        _world.InverseStamp = _world.MatrixStamp;
    }
    return _world.WorldToLocal;
}

Vector3 Transform::TransformPoint(const Vector3& localPoint) const
{
    return Vector3(LocalToWorldMatrix() * Vector4(localPoint, 1.0f));
}

Vector3 Transform::InverseTransformPoint(const Vector3& worldPoint) const
{
    return Vector3(WorldToLocalMatrix() * Vector4(worldPoint, 1.0f));
}

Vector3 Transform::TransformDirection(const Vector3& localDirection) const
{
    return Rotation() * localDirection;
}

Vector3 Transform::Forward() const
{
    return Rotation() * Vector3(0.0f, 0.0f, 1.0f);
}
Vector3 Transform::Up() const
{
    return Rotation() * Vector3(0.0f, 1.0f, 0.0f);
}
Vector3 Transform::Right() const
{
    return Rotation() * Vector3(1.0f, 0.0f, 0.0f);
}

void Transform::SetParent(Transform* parent, bool worldPositionStays)
{
    assert((!parent || &parent->_gameObject->GetScene() == &_gameObject->GetScene()) &&
           "Transform::SetParent across scenes");
    assert((!parent || (parent != this && !parent->IsChildOf(*this))) && "Transform::SetParent would make a cycle");
    // Asserts vanish under NDEBUG, so a cycle is also refused here: it would make the walks up the
    // parents endless. An unchanged parent takes no stamp and sends no notice.
    if (parent == _parent || parent == this || (parent && parent->IsChildOf(*this)))
    {
        return;
    }
    // Read before Attach, after which the chain is the new parent's.
    const Vector3 position = Position();
    const Quaternion rotation = Rotation();
    const Vector3 scale = LossyScale();
    Attach(parent);
    if (worldPositionStays)
    {
        SetPosition(position);
        SetRotation(rotation);
        // A world scale of 6 under a parent of scale 2 becomes a local scale of 3.
        SetLocalScale(_parent ? scale / _parent->LossyScale() : scale);
    }
    _gameObject->GetScene().OnParentChanged(*_gameObject);
}

void Transform::Attach(Transform* parent)
{
    if (_parent)
    {
        std::erase(_parent->_children, this);
    }
    _parent = parent;
    if (_parent)
    {
        _parent->_children.push_back(this);
    }
    // Needed although no local value changed: with an own stamp of 9, an old parent at 5 and a new
    // one at 3, the chain's highest would stay 9 and the old matrix would still be served.
    Touch();
}

int Transform::SiblingIndex() const
{
    if (!_parent)
    {
        return _gameObject->GetScene().RootIndex(*_gameObject);
    }
    const auto it = std::find(_parent->_children.begin(), _parent->_children.end(), this);
    return static_cast<int>(it - _parent->_children.begin());
}

Transform* Transform::Find(std::string_view path) const
{
    const Transform* current = this;
    // "A/B" looks up "A" and leaves "B" for the next round. Among children of one name the first
    // wins, with no second try if the rest of the path fails below it; an empty path gives this
    // Transform itself.
    while (!path.empty())
    {
        const std::size_t slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        const auto child =
            std::find_if(current->_children.begin(), current->_children.end(),
                         [&](const Transform* candidate) { return candidate->_gameObject->Name() == name; });
        if (child == current->_children.end())
        {
            return nullptr;
        }
        current = *child;
    }
    return const_cast<Transform*>(current);
}

bool Transform::IsChildOf(const Transform& ancestor) const
{
    for (const Transform* walk = _parent; walk; walk = walk->_parent)
    {
        if (walk == &ancestor)
        {
            return true;
        }
    }
    return false;
}
