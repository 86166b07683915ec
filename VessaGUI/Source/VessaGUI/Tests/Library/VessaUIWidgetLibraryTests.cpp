/*
 * Calls the static functions of the widget library: drag and drop, menu dismissal, widget lists,
 * safe zone, viewport focus, brushes and the saturating cast to int32. Tests that need widgets
 * build a layout world of their own, and the safe zone test also swaps a Slate application and a
 * game viewport into the globals for its duration. Several calls are repeated with a null context
 * to show that they answer with false, zero, null or an empty list.
 */
#include "Core/VessaWidget.h"
#include "Engine/Engine.h"
#include "Engine/GameViewportClient.h"
#include "Engine/Texture2D.h"
#include "Event/VessaDragDropOperation.h"
#include "Event/VessaPointerEventData.h"
#include "Framework/Application/SlateApplication.h"
#include "Layout/VessaLayoutContainerMenuAnchor.h"
#include "Layout/VessaLayoutTestWorld.h"
#include "Library/VessaUIUtils.h"
#include "Library/VessaUIWidgetLibrary.h"
#include "Materials/MaterialInterface.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using VessaLayoutTests::FLayoutWorld;
using WidgetLib = UVessaUIWidgetLibrary;

namespace VessaUIWidgetLibraryTests
{
// A Slate application and a game viewport of the given size, both put back afterwards.
struct FScopedPlatform
{
	// Creates an application and an engine only where none exists, but installs a new viewport
	// each time.
	explicit FScopedPlatform(FIntPoint ViewportSize)
	{
		// Decides whether the destructor shuts Slate down; an application that was already running
		// is left running.
		bOwnApplication = !FSlateApplication::IsInitialized();
		if (bOwnApplication)
		{
			FSlateApplication::Create();
		}
		// Saved before the null test, so that a missing engine is put back as null.
		SavedEngine = GEngine;
		if (!GEngine)
		{
			GEngine = NewObject<UEngine>(GetTransientPackage(), UEngine::StaticClass());
		}
		SavedViewport = GEngine->GetGameViewport();
		UGameViewportClient* Viewport = NewObject<UGameViewportClient>();
		Viewport->SetViewportSize(ViewportSize);
		GEngine->GameViewport = Viewport;
	}
	// The order matters. The metrics are reset while Slate still exists, and the viewport is put
	// back through GEngine before GEngine itself returns to a value that may be null.
	~FScopedPlatform()
	{
		// Goes back to default metrics, not to the ones that were set before.
		FSlateApplication::Get().SetDisplayMetrics(FDisplayMetrics());
		GEngine->GameViewport = SavedViewport;
		GEngine = SavedEngine;
		if (bOwnApplication)
		{
			FSlateApplication::Shutdown();
		}
	}
	bool bOwnApplication = false;
	UEngine* SavedEngine = nullptr;
	UGameViewportClient* SavedViewport = nullptr;
};

// Makes a holder with an anchor and two children. The children exist before SetIsOpen, so the
// anchor has its button and menu when it opens.
UVessaLayoutContainerMenuAnchor* MakeAnchor(FLayoutWorld& W, const TCHAR* Name, bool bOpen)
{
	UVessaWidget* Holder = W.Make(Name);
	UVessaLayoutContainerMenuAnchor* Anchor = W.Container<UVessaLayoutContainerMenuAnchor>(Holder);
	W.Make(TEXT("Button"), Holder);
	W.Make(TEXT("Menu"), Holder);
	Anchor->SetIsOpen(bOpen);
	return Anchor;
}
} // namespace VessaUIWidgetLibraryTests

TEST(VessaUIWidgetLibrary, ADragStartsOnlyFromAPressedPointerWithoutALiveOperation)
{
	FLayoutWorld W;
	UVessaPointerEventData* Pointer = NewObject<UVessaPointerEventData>(W.World);
	UVessaDragDropOperation* First = WidgetLib::CreateDragDropOperation(UVessaDragDropOperation::StaticClass());
	EXPECT_FALSE(WidgetLib::BeginDragWithOperation(Pointer, First)) << "nothing pressed";
	UVessaWidget* Pressed = W.Make(TEXT("Pressed"));
	Pointer->PressWidget = Pressed;
	ASSERT_TRUE(WidgetLib::BeginDragWithOperation(Pointer, First));
	EXPECT_EQ(Pointer->DragOperation.Get(), First);
	// The source widget is taken from the pointer's pressed widget; the caller never passes it.
	EXPECT_EQ(First->SourceWidget.Get(), Pressed);

	// A null class still yields an operation, which the checks on Second below dereference.
	UVessaDragDropOperation* Second = WidgetLib::CreateDragDropOperation(nullptr);
	EXPECT_FALSE(WidgetLib::BeginDragWithOperation(Pointer, Second)) << "a live operation is carried";
	EXPECT_EQ(Pointer->DragOperation.Get(), First);
	// A refused operation must be left untouched, so its source stays unset.
	EXPECT_FALSE(Second->SourceWidget.IsValid());
	// The pointer still refers to First, but an operation marked as garbage no longer counts as
	// live.
	First->MarkAsGarbage();
	EXPECT_TRUE(WidgetLib::BeginDragWithOperation(Pointer, Second)) << "a dead one is replaced";
	EXPECT_EQ(Pointer->DragOperation.Get(), Second);

	// A class that is no drag operation still gives one.
	UVessaDragDropOperation* Plain = WidgetLib::CreateDragDropOperation(UObject::StaticClass());
	ASSERT_NE(Plain, nullptr);
	EXPECT_EQ(Plain->GetClass(), UVessaDragDropOperation::StaticClass());
	EXPECT_FALSE(WidgetLib::IsDragDropping(nullptr));
	EXPECT_EQ(WidgetLib::GetDragDroppingContent(nullptr, 0), nullptr);
	EXPECT_FALSE(WidgetLib::CancelDragDrop(nullptr));
}

TEST(VessaUIWidgetLibrary, DismissingMenusClosesTheOpenAnchorsOfThisWorldOnly)
{
	FLayoutWorld W;
	// Both worlds exist at once, so a search that ignored the world would close three anchors and
	// return 3.
	FLayoutWorld Other;
	UVessaLayoutContainerMenuAnchor* A = VessaUIWidgetLibraryTests::MakeAnchor(W, TEXT("A"), true);
	UVessaLayoutContainerMenuAnchor* B = VessaUIWidgetLibraryTests::MakeAnchor(W, TEXT("B"), true);
	VessaUIWidgetLibraryTests::MakeAnchor(W, TEXT("Closed"), false);
	UVessaLayoutContainerMenuAnchor* Elsewhere = VessaUIWidgetLibraryTests::MakeAnchor(Other, TEXT("Elsewhere"), true);
	ASSERT_TRUE(A->IsOpen());
	// The result counts the anchors this call closed, so the one made closed is left out and a
	// second call returns 0.
	EXPECT_EQ(WidgetLib::DismissAllMenus(W.World), 2);
	EXPECT_FALSE(A->IsOpen());
	EXPECT_FALSE(B->IsOpen());
	EXPECT_TRUE(Elsewhere->IsOpen());
	EXPECT_EQ(WidgetLib::DismissAllMenus(W.World), 0);
	EXPECT_EQ(WidgetLib::DismissAllMenus(nullptr), 0);
}

TEST(VessaUIWidgetLibrary, WidgetListsFollowRegistrationAndTopLevelMeansATreeRoot)
{
	FLayoutWorld W;
	UVessaWidget* Root = W.Make(TEXT("Root"));
	UVessaWidget* Child = W.Make(TEXT("Child"), Root);
	UVessaWidget* Loose = W.Make(TEXT("Loose"));
	// Starts with an entry, so an empty result proves that the call cleared the list.
	TArray<UVessaWidget*> Found = {Root};
	WidgetLib::GetAllWidgetsOfClass(W.World, nullptr, Found, false);
	EXPECT_TRUE(Found.IsEmpty()) << "a null class empties the list";
	WidgetLib::GetAllWidgetsOfClass(W.World, UVessaWidget::StaticClass(), Found, false);
	EXPECT_TRUE(Found.Contains(Root) && Found.Contains(Child) && Found.Contains(Loose));
	// Root was made before Loose, and the list keeps that order.
	EXPECT_LT(Found.IndexOfByKey(Root), Found.IndexOfByKey(Loose));
	// Found still holds Child from the previous call, so its absence afterwards shows that the
	// list is replaced and not appended to.
	WidgetLib::GetAllWidgetsOfClass(W.World, UVessaWidget::StaticClass(), Found, true);
	EXPECT_TRUE(Found.Contains(Root));
	EXPECT_FALSE(Found.Contains(Child));
	EXPECT_TRUE(Found.Contains(Loose));
	WidgetLib::GetAllWidgetsOfClass(nullptr, UVessaWidget::StaticClass(), Found, false);
	EXPECT_TRUE(Found.IsEmpty());
}

TEST(VessaUIWidgetLibrary, TheSafeZoneIsThePlatformPaddingAndItsShareOfTheViewport)
{
	FLayoutWorld W;
	FVector4 Padding(1, 1, 1, 1);
	FVector2D Scale(1, 1);
	// Has to run before the scoped platform below creates an application. The outputs start at 1,
	// so the zeros must have been written by the failing call.
	if (!FSlateApplication::IsInitialized())
	{
		EXPECT_FALSE(WidgetLib::GetSafeZonePadding(W.World, Padding, Scale));
		EXPECT_EQ(Padding, FVector4(0, 0, 0, 0));
		EXPECT_EQ(Scale, FVector2D(0, 0));
	}
	VessaUIWidgetLibraryTests::FScopedPlatform Platform(FIntPoint(1000, 500));
	FDisplayMetrics Metrics;
	Metrics.TitleSafePaddingSize = FVector4(10, 20, 30, 40);
	FSlateApplication::Get().SetDisplayMetrics(Metrics);
	ASSERT_TRUE(WidgetLib::GetSafeZonePadding(W.World, Padding, Scale));
	EXPECT_EQ(Padding, FVector4(10, 20, 30, 40));
	// The shares use the first two padding numbers: 10 / 1000 = 0.01 and 20 / 500 = 0.04. The 30
	// and 40 play no part.
	EXPECT_DOUBLE_EQ(Scale.X, 0.01);
	EXPECT_DOUBLE_EQ(Scale.Y, 0.04);
	// Without a viewport there is no size to divide by: the call still succeeds and gives the
	// padding, but the share is zero.
	GEngine->GameViewport = nullptr;
	ASSERT_TRUE(WidgetLib::GetSafeZonePadding(W.World, Padding, Scale));
	EXPECT_EQ(Padding, FVector4(10, 20, 30, 40));
	EXPECT_EQ(Scale, FVector2D(0, 0));

	// Compared with an earlier count, since the application may have been in use before this test.
	const int32 Before = FSlateApplication::Get().GetGameViewportFocusRequests();
	WidgetLib::SetFocusToGameViewport();
	EXPECT_EQ(FSlateApplication::Get().GetGameViewportFocusRequests(), Before + 1);
	EXPECT_EQ(FSlateApplication::Get().GetLastGameViewportFocusCause(), EFocusCause::SetDirectly);
	EXPECT_FALSE(WidgetLib::SetMousePosition(nullptr, FVector2D(1, 2)));
}

TEST(VessaUIWidgetLibrary, BrushesKeepTheirDefaultsAndCompareEveryField)
{
	FLayoutWorld W;
	UTexture2D* Texture = NewObject<UTexture2D>(W.World);
	const FVessaUIImageBrush Unsized = WidgetLib::MakeBrushFromTexture(Texture, 0, 64);
	EXPECT_EQ(Unsized.ResourceObject.Get(), Texture);
	// One zero dimension is enough to keep the default on both axes, so the 64 is dropped as well.
	EXPECT_EQ(Unsized.ImageSize, FVector2f(32, 32));
	EXPECT_EQ(WidgetLib::MakeBrushFromAsset(Texture, 16, 8).ImageSize, FVector2f(16, 8));
	EXPECT_EQ(WidgetLib::GetBrushResourceAsTexture2D(Unsized), Texture);
	EXPECT_EQ(WidgetLib::GetBrushResourceAsMaterial(Unsized), nullptr);
	EXPECT_EQ(WidgetLib::NoResourceBrush().ResourceObject.Get(), nullptr);

	FVessaUIImageBrush Brush = WidgetLib::MakeBrushFromMaterial(NewObject<UMaterial>(W.World), 0, 0);
	// A copy, because GetDynamicMaterial may replace the resource in the brush it is given and
	// Unsized is const.
	FVessaUIImageBrush TextureBrush = Unsized;
	EXPECT_EQ(WidgetLib::GetDynamicMaterial(TextureBrush), nullptr) << "a texture has none";
	EXPECT_EQ(TextureBrush.ResourceObject.Get(), Texture);
	UMaterialInstanceDynamic* Dynamic = WidgetLib::GetDynamicMaterial(Brush);
	ASSERT_NE(Dynamic, nullptr);
	// The brush now holds the dynamic instance instead of the plain material, which is why the
	// next call returns the same instance and makes no second one.
	EXPECT_EQ(Brush.ResourceObject.Get(), Dynamic);
	EXPECT_EQ(WidgetLib::GetDynamicMaterial(Brush), Dynamic);

	const FVessaUIImageBrush Base;
	EXPECT_TRUE(WidgetLib::EqualEqual_VessaUIImageBrush(Base, FVessaUIImageBrush()));
	// Each entry moves one field away from its default. A field added to the brush needs an entry
	// here, or its comparison goes untested.
	const TFunction<void(FVessaUIImageBrush&)> Changes[] = {
		[&](FVessaUIImageBrush& B) { B.ResourceObject = Texture; },
		[](FVessaUIImageBrush& B) { B.TintColor.A = 0; },
		[](FVessaUIImageBrush& B) { B.DrawAs = EVessaUIImageBrushDrawType::Tiled; },
		[](FVessaUIImageBrush& B) { B.ImageSize.Y = 33; },
		[](FVessaUIImageBrush& B) { B.Margin.Bottom = 0.5f; },
		[](FVessaUIImageBrush& B) { B.UVRegion.W = 0.5f; },
		[](FVessaUIImageBrush& B) { B.PixelsPerUnitMultiplier = 2; },
		[](FVessaUIImageBrush& B) { B.FillAmount = 0.5f; },
		[](FVessaUIImageBrush& B) { B.FillMethod = EVessaUIImageBrushFillMethod::Radial360; },
		[](FVessaUIImageBrush& B) { B.FillOrigin = 2; },
		[](FVessaUIImageBrush& B) { B.FillDirectionFlip = true; },
		[](FVessaUIImageBrush& B) { B.CornerRadius.Z = 1; },
		[](FVessaUIImageBrush& B) { B.CornerSegments = 7; },
	};
	int32 Field = 0;
	for (const auto& Change : Changes)
	{
		// A new default brush each time, so one field alone accounts for the inequality.
		FVessaUIImageBrush Changed;
		Change(Changed);
		EXPECT_FALSE(WidgetLib::EqualEqual_VessaUIImageBrush(Base, Changed)) << "field " << Field;
		++Field;
	}
	FVessaUIImageBrush NotANumber;
	// NaN is not equal to itself, so even a brush compared with itself differs; a comparison of
	// raw bytes would say equal.
	NotANumber.FillAmount = std::numeric_limits<float>::quiet_NaN();
	EXPECT_FALSE(WidgetLib::EqualEqual_VessaUIImageBrush(NotANumber, NotANumber)) << "floats compare as numbers";
}

TEST(VessaUIWidgetLibrary, FloatsBecomeIntegersWithoutUndefinedCasts)
{
	// Fractions are cut towards zero, so -2.7 gives -2 and not -3. Values beyond the range stop at
	// the nearest limit and NaN becomes 0, cases in which a plain C++ cast is undefined. The last
	// two rows are the limits themselves, which must come through unchanged.
	const struct
	{
		double In;
		int32 Out;
	} Cases[] = {
		{2.7, 2}, {-2.7, -2}, {std::numeric_limits<double>::quiet_NaN(), 0}, {1e12, std::numeric_limits<int32>::max()},
		{-1e12, std::numeric_limits<int32>::min()}, {std::numeric_limits<double>::infinity(), std::numeric_limits<int32>::max()},
		{2147483647.0, std::numeric_limits<int32>::max()}, {-2147483648.0, std::numeric_limits<int32>::min()},
	};
	for (const auto& Case : Cases)
	{
		EXPECT_EQ(TruncateToInt32Saturating(Case.In), Case.Out) << Case.In;
	}
}
