// Controls and moving screens as a player sees them: drawn through the renderer into a 320 x 200
// target and compared with the reference pictures in Pictures/ beside these tests. Each control
// kind has one picture, its states side by side from the left: resting, hovered, pressed,
// focused, disabled and, where the control has one, checked or open.
#include "Components/UIButton.h"
#include "Controls/VessaBorder.h"
#include "Controls/VessaButton.h"
#include "Controls/VessaProgressBar.h"
#include "Controls/VessaRadioButton.h"
#include "Controls/VessaScrollBox.h"
#include "Controls/VessaSlider.h"
#include "Controls/VessaSpinBox.h"
#include "Controls/VessaThrobber.h"
#include "Controls/VessaToggle.h"
#include "Engine/TextureRenderTarget2D.h"
#include "Event/VessaPointerEventData.h"
#include "Interaction/VessaInteractionTestTypes.h"
#include "Layout/VessaLayoutContainerSizeBox.h"
#include "Shapes/VessaRectBlock.h"
#include "UISelectable.h"
#include "VessaPictureTest.h"
#include "VessaUIInputSubsystem.h"
#include "VessaTweener.h"

#include <gtest/gtest.h>

namespace VessaControlPictures
{
const TCHAR* const ReferenceFolder = TEXT("VessaGUI/Source/VessaGUIControls/Tests/Pictures");
const FIntPoint PictureSize(320, 200);
const FColor Backdrop(27, 30, 38, 255);
} // namespace VessaControlPictures

namespace VCP = VessaControlPictures;

class FVessaControlPictures : public FInteractionWorld
{
protected:
	void SetUp() override
	{
		FInteractionWorld::SetUp();
		Target = VessaPictureTest::DrawRootIntoTarget(Root, VCP::PictureSize);
		ASSERT_NE(Target, nullptr);
		// An opaque backdrop, so that the pictures read as a screen.
		Block(Root, FVector2D(0, 0), FVector2D(VCP::PictureSize), VCP::Backdrop, 0.f);
	}

	// A rounded block of the colour, centred at Centre (canvas units from the parent's centre).
	UVessaWidget* Block(UVessaWidget* Parent, FVector2D Centre, FVector2D Size, FColor Color, float Radius = 6.f)
	{
		UVessaWidget* Widget = AddWidget(TEXT("Block"), Parent);
		Widget->SetWidth(float(Size.X));
		Widget->SetHeight(float(Size.Y));
		Widget->SetAnchoredPosition(Centre);
		UVessaRectBlock* Face = Cast<UVessaRectBlock>(Widget->CreateNewVisual(UVessaRectBlock::StaticClass()));
		Face->SetCornerRadiusUnitMode(EVessaRectBlockUnitMode::Value);
		Face->SetCornerRadius(FVector4f(Radius, Radius, Radius, Radius));
		Face->SetColor(Color);
		return Widget;
	}
	void Frames(int32 Count, float DeltaSeconds = 1.f / 60.f)
	{
		for (int32 Index = 0; Index < Count; ++Index)
		{
			Frame(DeltaSeconds);
			World->SendAllEndOfFrameUpdates();
		}
	}
	// Focus on the widget, shown whatever moved it there (the picture has no keyboard to press).
	void ShowFocusOn(UVessaWidget* Widget)
	{
		UVessaGUISettings* Settings = const_cast<UVessaGUISettings*>(UVessaGUISettings::Get());
		bFocusVisibleOnlyFromKeys = Settings->bFocusVisibleOnlyFromKeys;
		Settings->bFocusVisibleOnlyFromKeys = false;
		UVessaUIInputSubsystem* Input = UVessaUIInputSubsystem::Get(World);
		ASSERT_NE(Input, nullptr);
		EXPECT_TRUE(Input->SetFocusedWidget(Widget, 0));
	}
	void TearDown() override
	{
		const_cast<UVessaGUISettings*>(UVessaGUISettings::Get())->bFocusVisibleOnlyFromKeys = bFocusVisibleOnlyFromKeys;
		FInteractionWorld::TearDown();
	}
	VessaPictureTest::FPicture Picture() { return VessaPictureTest::CaptureCanvas(Root->GetCanvasComponent()); }
	FString Reference(const TCHAR* Name) const { return VessaPictureTest::ReferencePath(VCP::ReferenceFolder, Name); }

	// The selectable that carries the control's look: the first one in its tree.
	static UUISelectable* SelectableOf(UVessaWidget* Control)
	{
		TArray<UVessaWidget*> All;
		Control->CollectDescendants(All, true);
		for (UVessaWidget* Widget : All)
		{
			if (UUISelectable* Selectable = Widget->GetComponent<UUISelectable>()) return Selectable;
		}
		return nullptr;
	}

	// One control per state in a grid of three columns and two rows (left to right, top to
	// bottom): resting, hovered, pressed, focused, disabled and, with Checked, the checked or open
	// state. Make builds and sizes a control; Checked puts one in its checked or open state.
	template <typename T>
	void DrawStates(const TCHAR* Name, TFunction<void(T*)> Make, TFunction<void(T*)> Checked = nullptr)
	{
		const int32 Count = Checked ? 6 : 5;
		TArray<T*> Controls;
		for (int32 Index = 0; Index < Count; ++Index)
		{
			T* Control = MakeControl<T>();
			ASSERT_NE(Control, nullptr);
			Make(Control);
			Control->SetAnchoredPosition(FVector2D(-106.0 + (Index % 3) * 106.0, Index < 3 ? 50.0 : -50.0));
			Controls.Add(Control);
		}
		StartTree();
		Frames(2);
		UUISelectable* Hovered = SelectableOf(Controls[1]);
		UUISelectable* Pressed = SelectableOf(Controls[2]);
		UUISelectable* Focused = SelectableOf(Controls[3]);
		ASSERT_TRUE(Hovered && Pressed && Focused) << "the control has a selectable";
		// The pointers are over the middle of their controls.
		UVessaPointerEventData* Over = Pointer(1);
		Over->WorldPoint = Hovered->GetWidget()->GetWorldTransform().GetLocation();
		UVessaPointerEventData* Down = Pointer(2);
		Down->WorldPoint = Down->PressWorldPoint = Pressed->GetWidget()->GetWorldTransform().GetLocation();
		Hovered->OnPointerEnter_Implementation(Over);
		Pressed->OnPointerEnter_Implementation(Down);
		Pressed->OnPointerDown_Implementation(Down);
		ShowFocusOn(Focused->GetWidget());
		Controls[4]->SetIsEnabled(false);
		if (Checked) Checked(Controls[5]);
		Frames(40);
		EXPECT_EQ(Hovered->GetSelectionState(), EUISelectableSelectionState::Hovered);
		EXPECT_EQ(Pressed->GetSelectionState(), EUISelectableSelectionState::Pressed);
		EXPECT_EQ(Focused->GetSelectionState(), EUISelectableSelectionState::Focused);
		EXPECT_PICTURE(Picture(), Reference(Name));
	}

	UTextureRenderTarget2D* Target = nullptr;
	bool bFocusVisibleOnlyFromKeys = true;
};

// A scroll box whose content is taller than itself, scrolled part of the way: the rows are cut at
// the box's edges, above and below, and the rest of the screen stays as it was.
TEST_F(FVessaControlPictures, AScrolledScrollBoxCutsItsContentAtItsEdges)
{
	UVessaScrollBox* Box = MakeControl<UVessaScrollBox>();
	ASSERT_NE(Box, nullptr);
	Box->SetWidth(160.f);
	Box->SetHeight(120.f);
	const FColor Rows[] = {FColor(224, 108, 117), FColor(229, 192, 123), FColor(152, 195, 121), FColor(86, 182, 194), FColor(97, 175, 239),
		FColor(198, 120, 221)};
	for (const FColor& Color : Rows)
	{
		UVessaWidget* Row = NewObject<UVessaWidget>(World);
		Row->SetDisplayName(TEXT("Row"));
		auto* SizeBox = Cast<UVessaLayoutContainerSizeBox>(Row->CreateNewLayoutContainer(UVessaLayoutContainerSizeBox::StaticClass()));
		SizeBox->SetOverrideWidth(true);
		SizeBox->SetWidthOverride(140.f);
		SizeBox->SetOverrideHeight(true);
		SizeBox->SetHeightOverride(50.f);
		Row->SetWidth(140.f);
		Row->SetHeight(50.f);
		Cast<UVessaRectBlock>(Row->CreateNewVisual(UVessaRectBlock::StaticClass()))->SetColor(Color);
		ASSERT_TRUE(Box->AddContent(Row));
	}
	StartTree();
	Frames(2);
	Box->SetScrollOffset(75.f);
	Frames(2);
	EXPECT_PICTURE(Picture(), Reference(TEXT("ScrollBox.Scrolled")));
}

// The target a canvas draws into holds its widgets from the first frame its tree runs: read
// straight from the target after that single frame, it shows the blocks in their colours and is
// the same picture the target holds once the screen has settled.
TEST_F(FVessaControlPictures, TheFirstFrameDrawsTheContentIntoTheTarget)
{
	const FColor Blue(97, 175, 239);
	const FColor Yellow(229, 192, 123);
	Block(Root, FVector2D(-80, 0), FVector2D(60, 60), Blue, 0.f);
	Block(Root, FVector2D(80, 40), FVector2D(40, 40), Yellow, 0.f);
	StartTree();
	Frames(1);
	const VessaPictureTest::FPicture First = VessaPictureTest::ReadRenderTarget(Target);
	ASSERT_FALSE(First.IsEmpty());
	// Canvas units run from the centre with Y up; the picture's rows run down from the top.
	const struct
	{
		const char* What;
		FIntPoint Pixel;
		FColor Expected;
	} Cases[] = {
		{"the blue block's middle", {80, 100}, Blue},
		{"the yellow block's middle", {240, 60}, Yellow},
	};
	for (const auto& Case : Cases)
	{
		const FColor Got = First.At(Case.Pixel.X, Case.Pixel.Y);
		EXPECT_NEAR(Got.R, Case.Expected.R, 3) << Case.What;
		EXPECT_NEAR(Got.G, Case.Expected.G, 3) << Case.What;
		EXPECT_NEAR(Got.B, Case.Expected.B, 3) << Case.What;
	}
	Frames(3);
	const VessaPictureTest::FPicture Settled = VessaPictureTest::ReadRenderTarget(Target);
	ASSERT_EQ(Settled.Size, First.Size);
	int32 Differing = 0;
	for (int32 Index = 0; Index < First.Pixels.Num(); ++Index)
	{
		if (First.Pixels[Index] != Settled.Pixels[Index]) ++Differing;
	}
	EXPECT_EQ(Differing, 0) << "the first frame draws what later frames draw";
}

// A widget tweened across the screen moves on its render translation every frame, so it becomes
// a render layer that only its layer row moves; each picture shows it where the tween puts it.
TEST_F(FVessaControlPictures, ATweenedWidgetDrawsWhereItsTransformSaysAtTheStartMiddleAndEnd)
{
	UVessaWidget* Mover = Block(Root, FVector2D(-120, 0), FVector2D(48, 48), FColor(97, 175, 239));
	Block(Mover, FVector2D(0, 0), FVector2D(20, 20), FColor(229, 192, 123), 10.f);
	StartTree();
	Frames(2);
	EXPECT_PICTURE(Picture(), Reference(TEXT("Tween.Start")));

	ASSERT_NE(Mover->RenderTranslationTo(FVector(0, 240, 0), 1.f, 0.f, EVessaTweenEase::Linear), nullptr);
	Frames(30);
	EXPECT_GT(Mover->GetRenderLayerRow(), 0) << "the moving widget is a render layer";
	EXPECT_NEAR(Mover->GetRenderTranslation().Y, 120.0, 1.0);
	EXPECT_PICTURE(Picture(), Reference(TEXT("Tween.Middle")));

	Frames(40);
	EXPECT_DOUBLE_EQ(Mover->GetRenderTranslation().Y, 240.0);
	EXPECT_PICTURE(Picture(), Reference(TEXT("Tween.End")));
}

TEST_F(FVessaControlPictures, ButtonStates)
{
	DrawStates<UVessaButton>(TEXT("Button"), [](UVessaButton* Button) { Button->SetWidth(90.f); });
}

TEST_F(FVessaControlPictures, SliderStates)
{
	DrawStates<UVessaSlider>(TEXT("Slider"), [](UVessaSlider* Slider) {
		Slider->SetWidth(90.f);
		Slider->SetValue(0.4f);
	});
}

TEST_F(FVessaControlPictures, RadioButtonStatesAndChecked)
{
	DrawStates<UVessaRadioButton>(
		TEXT("RadioButton"), [](UVessaRadioButton* Radio) { Radio->SetAutoGroupWithSiblings(false); },
		[](UVessaRadioButton* Radio) { Radio->SetIsChecked(true); });
}

TEST_F(FVessaControlPictures, ToggleStatesAndChecked)
{
	DrawStates<UVessaToggle>(
		TEXT("Toggle"), [](UVessaToggle*) {}, [](UVessaToggle* Toggle) { Toggle->SetIsChecked(true); });
}

TEST_F(FVessaControlPictures, SpinBoxStates)
{
	DrawStates<UVessaSpinBox>(TEXT("SpinBox"), [](UVessaSpinBox* Spin) {
		Spin->SetWidth(96.f);
		Spin->SetValue(42.f);
	});
}

// Controls without interaction states: one resting picture each.
TEST_F(FVessaControlPictures, ProgressBarThrobberAndBorderAtRest)
{
	UVessaProgressBar* Bar = MakeControl<UVessaProgressBar>();
	ASSERT_NE(Bar, nullptr);
	Bar->SetWidth(200.f);
	Bar->SetPercent(0.6f);
	StartTree();
	Frames(2);
	EXPECT_PICTURE(Picture(), Reference(TEXT("ProgressBar")));
	Bar->SetWidgetActive(false);

	UVessaThrobber* Throbber = MakeControl<UVessaThrobber>();
	ASSERT_NE(Throbber, nullptr);
	Throbber->SetAnimate(false);
	StartTree();
	Frames(2);
	EXPECT_PICTURE(Picture(), Reference(TEXT("Throbber")));
	Throbber->SetWidgetActive(false);

	UVessaBorder* Border = MakeControl<UVessaBorder>();
	ASSERT_NE(Border, nullptr);
	Border->SetWidth(160.f);
	Border->SetHeight(100.f);
	StartTree();
	Frames(2);
	EXPECT_PICTURE(Picture(), Reference(TEXT("Border")));
}
