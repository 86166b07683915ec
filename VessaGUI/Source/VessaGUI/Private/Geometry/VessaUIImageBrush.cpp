#include "Geometry/VessaUIImageBrush.h"

#include "Assets/VessaUISpriteData.h"
#include "UObject/UObjectThreadContext.h"

FVessaUIImageBrush::FVessaUIImageBrush()
{
	// A brush draws the white sprite until it is given something else, wherever it lives. Class
	// default objects are made before content can be loaded, so theirs stay empty, as the image
	// visual's own default does.
	const FObjectInitializer* Constructing = FUObjectThreadContext::Get().TopInitializer();
	if (!Constructing || !(Constructing->Flags & RF_ClassDefaultObject))
	{
		ResourceObject = UVessaUISpriteData::GetDefaultWhiteSolid();
	}
}
