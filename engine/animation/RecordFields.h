/*
 * Lets a described record hold other described records, singly or in a vector, by registering a
 * custom reader that hands the nested JSON to the inner type's own FieldSet. Inner types may do
 * the same, which is how a controller reads states, their transitions and their conditions. Errors
 * come back as a message, with nullopt for success.
 */
#pragma once

#include "engine/core/FieldSet.h"

#include <fmt/format.h>

#include <string>
#include <vector>

// Content fields whose values are described records (types with a Describe of their own, read with FieldSet): one
// record written as a JSON object, or a list of them written as an array of objects.
class RecordFields
{
public:
    template <typename Owner, typename R>
    static void Record(FieldSet<Owner>& fields, std::string name, R Owner::*member)
    {
        fields.Custom(
            std::move(name),
            [member](Owner& owner, const nlohmann::json& value, const std::string& place, const FieldContext& context)
            {
                // Starts again from R's defaults, so no earlier value shows through. A failed read
                // may leave the member partly filled.
                owner.*member = R{};
                return FieldSet<R>::Of().Read(owner.*member, value, place, context);
            });
    }

    template <typename Owner, typename R>
    static void List(FieldSet<Owner>& fields, std::string name, std::vector<R> Owner::*member)
    {
        fields.Custom(std::move(name),
                      [member](Owner& owner, const nlohmann::json& value, const std::string& place,
                               const FieldContext& context) -> std::optional<std::string>
                      {
                          if (!value.is_array())
                          {
                              return context.Fail(place, fmt::format("expected an array of objects, found {}",
                                                                     FieldContext::Describe(value)));
                          }
                          // Read into a separate vector and moved over only once every item
                          // succeeds, so a failure leaves the owner's list as it was. An empty
                          // array replaces it with an empty list.
                          std::vector<R> items(value.size());
                          for (std::size_t i = 0; i < value.size(); ++i)
                          {
                              // The index joins the place, so the third item under States is
                              // reported as .../States/2.
                              if (auto error = FieldSet<R>::Of().Read(items[i], value[i],
                                                                      fmt::format("{}/{}", place, i), context))
                              {
                                  return error;
                              }
                          }
                          owner.*member = std::move(items);
                          return std::nullopt;
                      });
    }
};
