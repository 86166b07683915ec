/*
 * Provides what fonts have in common: the project's default font, vertical metrics for font index
 * 0, and a link that passes changes of the emoji data on as OnFontDataChanged. The link is made
 * when the object's properties are initialised and cut when its destruction begins. The default
 * font is loaded on the first request and kept from then on.
 */
#include "Fonts/VessaUIFontData_BaseObject.h"

#include "Core/VessaGUILog.h"
#include "Core/VessaGUISettings.h"
#include "Fonts/VessaUIFontEmojiData.h"
#include "UObject/StrongObjectPtr.h"

UVessaUIFontData_BaseObject* UVessaUIFontData_BaseObject::GetDefaultFont()
{
	// A strong reference: the default font must outlive every collection for the whole run.
	static TStrongObjectPtr<UVessaUIFontData_BaseObject> Cached;
	if (Cached.IsValid())
	{
		return Cached.Get();
	}
	UObject* Loaded = nullptr;
	const UVessaGUISettings* Settings = UVessaGUISettings::Get();
	if (Settings && !Settings->DefaultFont.IsNull())
	{
		Loaded = Settings->DefaultFont.LoadSynchronous();
	}
	if (Loaded && Loaded->IsA(UVessaUIFontData_BaseObject::StaticClass()))
	{
		Cached.Reset(static_cast<UVessaUIFontData_BaseObject*>(Loaded));
		return Cached.Get();
	}
	// Failure is not remembered, so the next call tries to load again and logs again.
	Cached.Reset();
	const FString Where = FString::Printf(TEXT("[%s].%d"), TEXT("UVessaUIFontData_BaseObject::GetDefaultFont"), __LINE__);
	const FText Message = FText::Format(NSLOCTEXT("VessaGUIFontData_BaseObject", "MissingDefaultContent",
											"{0} Load default font error! Missing some content of VessaUI plugin, reinstall this plugin may fix the issue."),
		FText::FromString(Where));
	UE_LOG(LogVessaGUI, Error, TEXT("%s"), *Message.ToString());
	return nullptr;
}

bool UVessaUIFontData_BaseObject::GetVerticalMetrics(int32 FontIndex, float Size, float& OutAscender, float& OutDescender, float& OutLineHeight)
{
	// Other indices get false and their outputs are left unwritten.
	if (FontIndex != 0)
	{
		return false;
	}
	OutAscender = GetAscender(Size);
	OutDescender = GetDescender(Size);
	OutLineHeight = GetLineHeight(Size);
	return true;
}

const FVessaFontFallbackChain& UVessaUIFontData_BaseObject::GetFallbackChain()
{
	return EmptyChain;
}

void UVessaUIFontData_BaseObject::PostInitProperties()
{
	Super::PostInitProperties();
	BindEmojiData();
}

void UVessaUIFontData_BaseObject::BeginDestroy()
{
	UnbindEmojiData();
	Super::BeginDestroy();
}

void UVessaUIFontData_BaseObject::BindEmojiData()
{
	if (!EmojiData || EmojiData->HasBegunDestroy())
	{
		return;
	}
	// Dropping the earlier binding first keeps a repeated call from adding a second handler. The
	// lambda holds the font weakly, so it does nothing once the font is gone.
	UnbindEmojiData();
	TWeakObjectPtr<UVessaUIFontData_BaseObject> WeakThis(this);
	EmojiDataHandle = EmojiData->OnDataChange.AddLambda(
		[WeakThis]()
		{
			if (UVessaUIFontData_BaseObject* Font = WeakThis.Get())
			{
				Font->OnFontDataChanged.Broadcast();
			}
		});
	BoundEmojiData = EmojiData;
}

void UVessaUIFontData_BaseObject::UnbindEmojiData()
{
	// Uses the object the handler was added to, since EmojiData may point to another one by now.
	if (UVessaUIFontEmojiData* Bound = BoundEmojiData.Get(); Bound && !Bound->HasBegunDestroy())
	{
		Bound->OnDataChange.Remove(EmojiDataHandle);
	}
	BoundEmojiData.Reset();
	EmojiDataHandle.Reset();
}
