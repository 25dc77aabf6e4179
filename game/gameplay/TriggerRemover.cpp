/*
 * Destroys what enters the trigger if the layer of the collider's object is in a bit mask. The
 * mask is built from a list of layer numbers when the content is read.
 */
#include "game/gameplay/TriggerRemover.h"

#include "engine/physics/Collider.h"

#include <fmt/format.h>

void TriggerRemover::OnTriggerEnter(Collider& other)
{
    GameObject& entered = other.GetGameObject();
    const std::uint32_t layer = std::uint32_t{1} << entered.Layer();
    // Adding the layer's bit leaves the mask unchanged only if it was already there. With layers 1
    // and 2 the mask is 6: layer 1 gives 6 | 2 = 6 and is removed, layer 3 gives 6 | 8 = 14 and is
    // left alone.
    if ((_toBeRemoved | layer) == _toBeRemoved)
    {
        GameObject::Destroy(entered);
    }
}

void TriggerRemover::Describe(FieldSet<TriggerRemover>& fields)
{
    fields.Custom("_toBeRemoved",
                  [](TriggerRemover& target, const nlohmann::json& value, const std::string& place,
                     const FieldContext& context) -> std::optional<std::string>
                  {
                      std::vector<int> layers;
                      if (auto error = FieldValue::Read(value, layers, place, context))
                      {
                          return error;
                      }
                      std::uint32_t mask = 0;
                      for (std::size_t i = 0; i < layers.size(); ++i)
                      {
                          // Checked before the shift below, since shifting a 32-bit value by a
                          // negative count or by 32 or more is undefined.
                          if (layers[i] < 0 || layers[i] > 31)
                          {
                              return context.Fail(fmt::format("{}/{}", place, i),
                                                  fmt::format("expected a layer from 0 to 31, found {}", layers[i]));
                          }
                          mask |= std::uint32_t{1} << layers[i];
                      }
                      // Assigned only after the whole list has passed, so a bad entry leaves the
                      // previous mask in place. An empty list gives 0, which removes nothing.
                      target._toBeRemoved = mask;
                      return std::nullopt;
                  });
}
