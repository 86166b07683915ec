/*
 * Offers stateless helpers for drag and drop, menus, widget searches, safe zones, input focus and
 * image brushes. Drag queries resolve a world from the context object and ask that world's input
 * services, while widget searches ask the world's UI manager. When the world or service cannot be
 * found, these calls return false, null or an empty result instead of asserting. Brush functions
 * work directly on the struct passed in, and fetching a dynamic material may also change it.
 */
#include "Library/VessaUIWidgetLibrary.h"
#include "Core/VessaUIInputServices.h"
#include "Core/VessaUIManagerWorldSubsystem.h"
#include "Core/VessaWidget.h"
#include "Engine/Engine.h"
#include "Engine/GameViewportClient.h"
#include "Engine/Texture2D.h"
#include "Engine/World.h"
#include "Event/VessaDragDropOperation.h"
#include "Event/VessaPointerEventData.h"
#include "Framework/Application/SlateApplication.h"
#include "GameFramework/PlayerController.h"
#include "Layout/VessaLayoutContainerMenuAnchor.h"
#include "Library/VessaUIUtils.h"
#include "Library/VessaUIWidgetGeometryLibrary.h"
#include "Materials/MaterialInterface.h"
#include "UObject/UObjectIterator.h"

namespace VessaUIWidgetLibrary
{
UWorld* FindWorld(const UObject* WorldContextObject)
{
	if (!IsValid(WorldContextObject))
	{
		return nullptr;
	}
	return GEngine ? GEngine->GetWorldFromContextObject(WorldContextObject, EGetWorldErrorMode::ReturnNull) : WorldContextObject->GetWorld();
}

UVessaUIInputServices* FindServices(const UObject* WorldContextObject)
{
	return UVessaUIInputServices::Get(FindWorld(WorldContextObject));
}

// A widget is top level when it is its own hierarchy root. Having no parent is the test only when
// no root is reported.
bool IsTopLevel(const UVessaWidget* Widget)
{
	const UVessaWidget* Root = Widget->GetRootWidgetInHierarchy();
	return Root ? Root == Widget : Widget->GetParent() == nullptr;
}

// Appends to OutFoundWidgets without clearing it, so callers reset the array first. Matches
// receives the widget's class and runs only for valid widgets; the hierarchy check comes last, for
// those that already matched.
template <typename PredicateType>
void CollectWidgets(UObject* WorldContextObject, TArray<UVessaWidget*>& OutFoundWidgets, bool bTopLevelOnly, PredicateType&& Matches)
{
	const UVessaUIManagerWorldSubsystem* Manager = UVessaUIManagerWorldSubsystem::Get(FindWorld(WorldContextObject));
	if (!Manager)
	{
		return;
	}
	for (UVessaWidget* Widget : Manager->GetRegisteredWidgets())
	{
		if (IsValid(Widget) && Matches(Widget->GetClass()) && (!bTopLevelOnly || IsTopLevel(Widget)))
		{
			OutFoundWidgets.Add(Widget);
		}
	}
}

FVessaUIImageBrush MakeBrush(UObject* Resource, int32 Width, int32 Height)
{
	FVessaUIImageBrush Brush;
	Brush.ResourceObject = Resource;
	// Both dimensions must be positive to replace the brush's default size: 64 by 0 keeps the
	// default for both axes.
	if (Width > 0 && Height > 0)
	{
		Brush.ImageSize = FVector2f(static_cast<float>(Width), static_cast<float>(Height));
	}
	return Brush;
}
} // namespace VessaUIWidgetLibrary

// Attaches the operation to a pointer that has a pressed widget and no live operation yet. A
// second call for the same drag returns false and leaves the first operation in place.
bool UVessaUIWidgetLibrary::BeginDragWithOperation(UVessaPointerEventData* InPointerEvent, UVessaDragDropOperation* InOperation)
{
	// IsValid rather than a null test lets an operation that was already destroyed count as
	// absent.
	if (!IsValid(InPointerEvent) || !IsValid(InOperation) || IsValid(InPointerEvent->DragOperation.Get()) || !IsValid(InPointerEvent->PressWidget.Get()))
	{
		return false;
	}
	InOperation->SourceWidget = InPointerEvent->PressWidget.Get();
	InPointerEvent->DragOperation = InOperation;
	return true;
}

// A null or unrelated class falls back to the base operation class, so the cast target always
// fits. The object is not rooted here, so something must reference it to keep it from garbage
// collection.
UVessaDragDropOperation* UVessaUIWidgetLibrary::CreateDragDropOperation(UClass* InOperationClass)
{
	UClass* Class = InOperationClass && InOperationClass->IsChildOf(UVessaDragDropOperation::StaticClass()) ? InOperationClass
																											 : UVessaDragDropOperation::StaticClass();
	return NewObject<UVessaDragDropOperation>(GetTransientPackage(), Class);
}

bool UVessaUIWidgetLibrary::IsDragDropping(UObject* WorldContextObject)
{
	const UVessaUIInputServices* Services = VessaUIWidgetLibrary::FindServices(WorldContextObject);
	return Services && Services->IsDragInProgress();
}

UVessaDragDropOperation* UVessaUIWidgetLibrary::GetDragDroppingContent(UObject* WorldContextObject, int32 InPointerID)
{
	const UVessaUIInputServices* Services = VessaUIWidgetLibrary::FindServices(WorldContextObject);
	return Services ? Services->GetDragDroppingContent(InPointerID) : nullptr;
}

bool UVessaUIWidgetLibrary::CancelDragDrop(UObject* WorldContextObject)
{
	UVessaUIInputServices* Services = VessaUIWidgetLibrary::FindServices(WorldContextObject);
	return Services && Services->CancelActiveDrag();
}

// Returns how many menus this call closed itself, not how many were open at the start.
int32 UVessaUIWidgetLibrary::DismissAllMenus(UObject* WorldContextObject)
{
	const UWorld* World = VessaUIWidgetLibrary::FindWorld(WorldContextObject);
	if (!World)
	{
		return 0;
	}
	// Closing may create or destroy objects; the open anchors are gathered first.
	TArray<UVessaLayoutContainerMenuAnchor*> Open;
	// The iterator visits objects of every loaded world, including class defaults and archetypes,
	// so templates and anchors of other worlds are filtered out.
	for (TObjectIterator<UVessaLayoutContainerMenuAnchor> It; It; ++It)
	{
		UVessaLayoutContainerMenuAnchor* Anchor = *It;
		if (IsValid(Anchor) && !Anchor->IsTemplate() && Anchor->GetWorld() == World && Anchor->IsOpen())
		{
			Open.Add(Anchor);
		}
	}
	int32 Closed = 0;
	for (UVessaLayoutContainerMenuAnchor* Anchor : Open)
	{
		// Tested again because closing one anchor can close or destroy another gathered earlier.
		// If three were open and the first takes the second with it, the result is 2.
		if (IsValid(Anchor) && Anchor->IsOpen())
		{
			Anchor->SetIsOpen(false);
			++Closed;
		}
	}
	return Closed;
}

void UVessaUIWidgetLibrary::GetAllWidgetsOfClass(UObject* WorldContextObject, UClass* InWidgetClass, TArray<UVessaWidget*>& OutFoundWidgets,
	bool bTopLevelOnly)
{
	// Cleared before the class check, so a null class gives an empty array rather than results
	// from an earlier call.
	OutFoundWidgets.Reset();
	if (!InWidgetClass)
	{
		return;
	}
	// IsChildOf accepts the class itself as well as its subclasses.
	VessaUIWidgetLibrary::CollectWidgets(WorldContextObject, OutFoundWidgets, bTopLevelOnly,
		[InWidgetClass](const UClass* Class) { return Class->IsChildOf(InWidgetClass); });
}

void UVessaUIWidgetLibrary::GetAllWidgetsWithInterface(UObject* WorldContextObject, UClass* InInterface, TArray<UVessaWidget*>& OutFoundWidgets,
	bool bTopLevelOnly)
{
	OutFoundWidgets.Reset();
	if (!InInterface)
	{
		return;
	}
	VessaUIWidgetLibrary::CollectWidgets(WorldContextObject, OutFoundWidgets, bTopLevelOnly,
		[InInterface](const UClass* Class) { return Class->ImplementsInterface(InInterface); });
}

// Succeeds whenever Slate is running. The scale also needs a game viewport with a usable size;
// without one it stays (0, 0) although the call returns true.
bool UVessaUIWidgetLibrary::GetSafeZonePadding(UObject* WorldContextObject, FVector4& OutSafePadding, FVector2D& OutSafePaddingScale)
{
	OutSafePadding = FVector4(0, 0, 0, 0);
	OutSafePaddingScale = FVector2D(0, 0);
	if (!FSlateApplication::IsInitialized())
	{
		return false;
	}
	FDisplayMetrics Metrics;
	FSlateApplication::Get().GetDisplayMetrics(Metrics);
	OutSafePadding = Metrics.TitleSafePaddingSize;
	if (const UGameViewportClient* Viewport = UVessaUIWidgetGeometryLibrary::FindGameViewport(VessaUIWidgetLibrary::FindWorld(WorldContextObject)))
	{
		FVector2D Size;
		Viewport->GetViewportSize(Size);
		if (Size.X > 0.0001 && Size.Y > 0.0001)
		{
			// Padding is turned into a fraction of the viewport: 96 pixels on a width of 1920
			// gives 0.05.
			OutSafePaddingScale = FVector2D(OutSafePadding.X / Size.X, OutSafePadding.Y / Size.Y);
		}
	}
	return true;
}

bool UVessaUIWidgetLibrary::SetMousePosition(APlayerController* InPlayer, const FVector2D& InPosition)
{
	if (!IsValid(InPlayer))
	{
		return false;
	}
	// Fractions are cut toward zero and huge values saturate, so 10.9 becomes 10 and 3e9 becomes
	// the largest int32 instead of an undefined cast.
	InPlayer->SetMouseLocation(TruncateToInt32Saturating(InPosition.X), TruncateToInt32Saturating(InPosition.Y));
	return true;
}

void UVessaUIWidgetLibrary::SetFocusToGameViewport()
{
	// FSlateApplication::Get requires an initialized application, which processes without a UI,
	// such as a dedicated server, do not have.
	if (FSlateApplication::IsInitialized())
	{
		FSlateApplication::Get().SetAllUserFocusToGameViewport(EFocusCause::SetDirectly);
	}
}

FVessaUIImageBrush UVessaUIWidgetLibrary::MakeBrushFromAsset(UObject* InAsset, int32 InWidth, int32 InHeight)
{
	return VessaUIWidgetLibrary::MakeBrush(InAsset, InWidth, InHeight);
}

FVessaUIImageBrush UVessaUIWidgetLibrary::MakeBrushFromMaterial(UMaterialInterface* InMaterial, int32 InWidth, int32 InHeight)
{
	return VessaUIWidgetLibrary::MakeBrush(InMaterial, InWidth, InHeight);
}

// The texture's own dimensions are not read; passing 0 for either argument leaves the brush at its
// default size.
FVessaUIImageBrush UVessaUIWidgetLibrary::MakeBrushFromTexture(UTexture2D* InTexture, int32 InWidth, int32 InHeight)
{
	return VessaUIWidgetLibrary::MakeBrush(InTexture, InWidth, InHeight);
}

FVessaUIImageBrush UVessaUIWidgetLibrary::NoResourceBrush()
{
	// A brush starts on the white sprite; this one is asked for without any resource.
	FVessaUIImageBrush Brush;
	Brush.ResourceObject = nullptr;
	return Brush;
}

UObject* UVessaUIWidgetLibrary::GetBrushResource(const FVessaUIImageBrush& InBrush)
{
	return InBrush.ResourceObject.Get();
}

UMaterialInterface* UVessaUIWidgetLibrary::GetBrushResourceAsMaterial(const FVessaUIImageBrush& InBrush)
{
	return Cast<UMaterialInterface>(InBrush.ResourceObject.Get());
}

UTexture2D* UVessaUIWidgetLibrary::GetBrushResourceAsTexture2D(const FVessaUIImageBrush& InBrush)
{
	return Cast<UTexture2D>(InBrush.ResourceObject.Get());
}

// Replaces only the resource. Size, tint and the other brush settings keep their values, and null
// clears the resource.
void UVessaUIWidgetLibrary::SetBrushResourceToMaterial(FVessaUIImageBrush& InBrush, UMaterialInterface* InMaterial)
{
	InBrush.ResourceObject = InMaterial;
}

void UVessaUIWidgetLibrary::SetBrushResourceToTexture(FVessaUIImageBrush& InBrush, UTexture2D* InTexture)
{
	InBrush.ResourceObject = InTexture;
}

// Creates the dynamic instance on first use and stores it back in the brush, so the next call
// returns the same instance with its parameters intact. A brush holding a texture or nothing
// returns null and is not changed.
UMaterialInstanceDynamic* UVessaUIWidgetLibrary::GetDynamicMaterial(FVessaUIImageBrush& InBrush)
{
	UObject* Resource = InBrush.ResourceObject.Get();
	// This test must come first: a dynamic instance is also a material interface, and would
	// otherwise be wrapped in a new instance on every call.
	if (UMaterialInstanceDynamic* Dynamic = Cast<UMaterialInstanceDynamic>(Resource))
	{
		return Dynamic;
	}
	UMaterialInterface* Material = Cast<UMaterialInterface>(Resource);
	if (!Material)
	{
		return nullptr;
	}
	UMaterialInstanceDynamic* Dynamic = UMaterialInstanceDynamic::Create(Material, nullptr);
	InBrush.ResourceObject = Dynamic;
	return Dynamic;
}

// Resources compare by identity and floats exactly, without tolerance. Two brushes with separate
// dynamic instances of one material are therefore unequal. A field added to the brush must be
// added here too, or differences in it go unnoticed.
bool UVessaUIWidgetLibrary::EqualEqual_VessaUIImageBrush(const FVessaUIImageBrush& A, const FVessaUIImageBrush& B)
{
	const auto SameMargin = [](const FMargin& X, const FMargin& Y) { return X.Left == Y.Left && X.Top == Y.Top && X.Right == Y.Right && X.Bottom == Y.Bottom; };
	const auto SameVector4 = [](const FVector4f& X, const FVector4f& Y) { return X.X == Y.X && X.Y == Y.Y && X.Z == Y.Z && X.W == Y.W; };
	return A.ResourceObject.Get() == B.ResourceObject.Get() && A.TintColor == B.TintColor && A.DrawAs == B.DrawAs && A.ImageSize.X == B.ImageSize.X
		&& A.ImageSize.Y == B.ImageSize.Y && SameMargin(A.Margin, B.Margin) && SameVector4(A.UVRegion, B.UVRegion)
		&& A.PixelsPerUnitMultiplier == B.PixelsPerUnitMultiplier && A.FillAmount == B.FillAmount && A.FillMethod == B.FillMethod
		&& A.FillOrigin == B.FillOrigin && A.FillDirectionFlip == B.FillDirectionFlip && SameVector4(A.CornerRadius, B.CornerRadius)
		&& A.CornerSegments == B.CornerSegments;
}
