#pragma once
// IVessaUISpriteRenderInterface: objects that draw a sprite. The sprite's atlas group asks them
// which sprite they show, and tells them when the sprite's atlas texture or UVs moved.
#include "CoreMinimal.h"
#include "Event/VessaEventDispatch.h"

class UVessaUISpriteData_BaseObject;

class UVessaUISpriteRenderInterface : public UInterface
{
	UINTERFACE_BODY(UVessaUISpriteRenderInterface, VessaGUI)
};

class IVessaUISpriteRenderInterface
{
	IINTERFACE_BODY(IVessaUISpriteRenderInterface, UVessaUISpriteRenderInterface)

public:
	VESSA_INTERFACE_OPERATION(SpriteRenderGetSprite, FUNC_Const)
	virtual UVessaUISpriteData_BaseObject* SpriteRenderGetSprite_Implementation() { return nullptr; }
	VESSA_INTERFACE_EVENT(ApplyAtlasTextureChange)
	virtual void ApplyAtlasTextureChange_Implementation() {}

	// Through the object's class, so that script implementations answer too.
	static UVessaUISpriteData_BaseObject* Execute_SpriteRenderGetSprite(const UObject* Object);
	static void Execute_ApplyAtlasTextureChange(const UObject* Object);
};

// The classes the reflected members above name: their registration needs them complete by
// the end of any file that includes this one, and including them last keeps include cycles harmless.
#include "Assets/VessaUISpriteData_BaseObject.h"
