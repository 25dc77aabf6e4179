#pragma once

#include "engine/core/FieldSet.h"
#include "engine/core/GameObject.h"

#include <string>

class Label;

// The failure screen's line that says what ended the attempt: the label on its own object shows the text of the
// failure's cause when the screen first shows. A cause without a text, or a level failed some other way, keeps the
// label's authored text.
class FailureText : public ComponentOf<FailureText>
{
public:
    std::string gutterText;
    std::string holeText;
    std::string obstacleText;

    // A missing label is reported once.
    void Start() override;

    // Content fields: "gutterText", "holeText", "obstacleText".
    static void Describe(FieldSet<FailureText>& fields);
};
