// The visual types a widget of the core module can carry, offered to tools through the widget
// type registry from static initialisation on; the module's shut-down takes them back.
#include "Core/VessaWidgetTypeRegistry.h"

#include "Shapes/VessaRectBlock.h"
#include "Visuals/VessaImage.h"
#include "Visuals/VessaSprite.h"
#include "Visuals/VessaText.h"
#include "Visuals/VessaTexture.h"
#include "Visuals/VessaVisualEmpty.h"

namespace
{
void RegisterCoreWidgetType(const TCHAR* TypeName, UClass* (*Factory)())
{
	FVessaWidgetTypeEntry Entry;
	Entry.Category = NAME_None;
	Entry.TypeName = FName(TypeName);
	Entry.Factory = Factory;
	Entry.Flags = 1;
	Entry.Module = FName(TEXT("VessaGUI"));
	FVessaWidgetTypeRegistry::Register(Entry);
}

[[maybe_unused]] const bool GCoreWidgetTypesRegistered = [] {
	RegisterCoreWidgetType(TEXT("Image"), [] { return UVessaImage::StaticClass(); });
	RegisterCoreWidgetType(TEXT("RectBlock"), [] { return UVessaRectBlock::StaticClass(); });
	RegisterCoreWidgetType(TEXT("Sprite"), [] { return UVessaSprite::StaticClass(); });
	RegisterCoreWidgetType(TEXT("Text"), [] { return UVessaText::StaticClass(); });
	RegisterCoreWidgetType(TEXT("Texture"), [] { return UVessaTexture::StaticClass(); });
	RegisterCoreWidgetType(TEXT("Empty"), [] { return UVessaVisualEmpty::StaticClass(); });
	return true;
}();
}
