/*
 * Defines slot names once as shared constants; three of them carry the same text, Content.
 */
#include "Core/VessaControlNames.h"

namespace VessaControlNames
{
const FName BorderContentSlot(TEXT("Content"));
const FName ButtonContentSlot(TEXT("Content"));
const FName DialogBodySlot(TEXT("Body"));
const FName ExpandableAreaContentSlot(TEXT("Content"));
const FName ExpandableAreaHeaderSlot(TEXT("Header"));
}
