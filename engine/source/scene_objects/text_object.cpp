/*
 * Makes a text node's settings writable as scene properties. The binder registers one setter per
 * property in its owner's table, and each setter converts the written text to what the node takes
 * and passes it on at once. Binder and node are separate so that other objects can reuse the
 * binder with a node of their own.
 */
#include "engine/source/scene_objects/text_object.h"

#include "engine/source/core/delegate.h"
#include "engine/source/core/property_table.h"
#include "engine/source/core/string_utils.h"

namespace
{

// The names the destructor unbinds; they must match those bound in the constructor, or a delegate
// to a destroyed binder stays in the table.
constexpr const char* kTextProperties[] = {"alignment", "text_id", "font_id", "text"};

} // namespace

cTextProperties::cTextProperties(cGameObject* propertyOwner, cTextNode* textNode)
    : owner(propertyOwner), node(textNode)
{
    cPropertyTable& table = owner->state.properties;
    const SharedPointer<cDelegate> none;
    table.BindStringDelegates("alignment", none, MakeDelegate(this, &cTextProperties::SetAlignment));
    table.BindStringDelegates("text_id", none, MakeDelegate(this, &cTextProperties::SetTextId));
    // A text binding, so the property reads empty like the others.
    table.BindStringDelegates("font_id", none, MakeDelegate(this, &cTextProperties::SetFont));
    table.BindStringDelegates("text", none, MakeDelegate(this, &cTextProperties::SetText));
}

// The delegates point at this member; the table outlives it.
cTextProperties::~cTextProperties()
{
    for (const char* bound : kTextProperties)
    {
        owner->state.properties.Unbind(bound);
    }
}

int cTextProperties::SetAlignment(intptr_t value)
{
    node->SetAlignment(TextArgument(value));
    return 0;
}

int cTextProperties::SetTextId(intptr_t value)
{
    node->SetTextId(TextArgument(value));
    return 0;
}

int cTextProperties::SetFont(intptr_t value)
{
    // The font is the one setting of the four that the node takes as a number.
    node->SetFont(ParseInt(TextArgument(value)));
    return 0;
}

int cTextProperties::SetText(intptr_t value)
{
    // Property text is UTF-8, while the node stores wide text.
    node->SetText(Utf8ToWide(TextArgument(value)));
    return 0;
}

// The node is declared before the binder, so it exists by the time the binder receives its
// pointer.
cText::cText(const std::string& objectName, cGameObject* parent)
    : cGameObject(objectName, parent), textNode(new cTextNode(this)), textProperties(this, textNode)
{
    SetGraphicNode(textNode);
}

const char* cText::GetTypeName() const
{
    return "text";
}
