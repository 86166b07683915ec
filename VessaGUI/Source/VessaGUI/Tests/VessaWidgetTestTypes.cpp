/*
 * Supplies the widget tests with object builders, a tree starter and a behaviour that records its
 * callbacks. Lifecycle overrides write to one journal shared by the whole process before they call
 * Super, so entries follow the order in which callbacks were entered. Tick and size changes update
 * members instead.
 */
#include "VessaWidgetTestTypes.h"

namespace VessaWidgetTests
{
// Returns the live array. Entries stay until a caller removes them, so a test that compares the
// whole journal must empty it first.
TArray<FString>& Journal()
{
	static TArray<FString> Entries;
	return Entries;
}

// Writes "Name:What", using the widget itself or else the nearest widget among its outers, such as
// "Panel:Awake". With no widget found the name is empty. Who must not be null.
void Note(const UObject* Who, const TCHAR* What)
{
	const UObject* Owner = Who;
	FString Name;
	if (const UVessaWidget* Widget = Cast<UVessaWidget>(Who))
	{
		Name = Widget->GetDisplayName();
	}
	else if (const UVessaWidget* OwnerWidget = Who->GetTypedOuter<UVessaWidget>())
	{
		Name = OwnerWidget->GetDisplayName();
	}
	(void)Owner;
	Journal().Add(Name + TEXT(":") + What);
}

UVessaWidget* MakeWidget(UObject* Outer, const TCHAR* DisplayName)
{
	UVessaWidget* Widget = NewObject<UVessaWidget>(Outer ? Outer : GetTransientPackage());
	Widget->SetDisplayName(DisplayName);
	return Widget;
}

UTexture2D* MakeCoordinateTexture(int32 W, int32 H, uint8 Alpha, bool bResource)
{
	UTexture2D* Texture = UTexture2D::CreateTransient(W, H, PF_B8G8R8A8);
	uint8* Texels = static_cast<uint8*>(Texture->GetPlatformData()->Mips[0].BulkData.Lock(LOCK_READ_WRITE));
	for (int32 Y = 0; Y < H; ++Y)
	{
		for (int32 X = 0; X < W; ++X)
		{
			// Four bytes per texel in B, G, R, A order, so blue holds the column and green the
			// row. Both wrap at 256, so column 256 reads as 0.
			uint8* T = Texels + (Y * W + X) * 4;
			T[0] = uint8(X);
			T[1] = uint8(Y);
			T[2] = 7;
			T[3] = Alpha;
		}
	}
	Texture->GetPlatformData()->Mips[0].BulkData.Unlock();
	// Must follow the unlock, since the resource is built from the mip data.
	if (bResource)
	{
		Texture->UpdateResource();
	}
	return Texture;
}

void StartTree(UVessaWidget* Root)
{
	UVessaWidget::RegisterHierarchy(Root);
	TArray<UVessaWidget*> All;
	// The widgets are gathered before any is started, so a Start that alters the tree does not
	// disturb the loop.
	Root->CollectDescendants(All, true);
	for (UVessaWidget* W : All)
	{
		W->Start();
	}
}
}

using VessaWidgetTests::Note;

void UTestBehaviour::Awake()
{
	Note(this, TEXT("Awake"));
	Super::Awake();
}
void UTestBehaviour::OnEnable()
{
	Note(this, TEXT("OnEnable"));
	Super::OnEnable();
}
void UTestBehaviour::Start()
{
	Note(this, TEXT("Start"));
	Super::Start();
}
void UTestBehaviour::Tick(float DeltaTime)
{
	// Raised before the hook, which therefore sees 1 on the first tick.
	++Ticks;
	if (OnTickHook)
	{
		OnTickHook(this);
	}
	Super::Tick(DeltaTime);
}
void UTestBehaviour::OnDisable()
{
	Note(this, TEXT("OnDisable"));
	// The hook runs before the base class has handled the disable.
	if (OnDisableHook)
	{
		OnDisableHook(this);
	}
	Super::OnDisable();
}
void UTestBehaviour::OnDestroy()
{
	Note(this, TEXT("OnDestroy"));
	if (OnDestroyHook)
	{
		OnDestroyHook(this);
	}
	Super::OnDestroy();
}
void UTestBehaviour::OnUnregister()
{
	Note(this, TEXT("OnUnregister"));
	Super::OnUnregister();
}
void UTestBehaviour::OnDimensionsChanged(bool PivotChanged, bool WidthChanged, bool HeightChanged)
{
	++DimensionCalls;
	bLastWidthChanged = WidthChanged;
	bLastHeightChanged = HeightChanged;
	// Sampled before Super, to show whether the size change arrived before or after Awake.
	bAwakeWhenLastDimension = IsAwake();
	Super::OnDimensionsChanged(PivotChanged, WidthChanged, HeightChanged);
}
