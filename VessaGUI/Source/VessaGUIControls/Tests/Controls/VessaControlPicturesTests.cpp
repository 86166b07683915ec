// Controls and moving screens as a player sees them: drawn through the renderer into a 320 x 200
// target and compared with the reference pictures in Pictures/ beside these tests. Each control
// kind has one picture, its states side by side from the left: resting, hovered, pressed,
// focused, disabled and, where the control has one, checked or open.
#include "Components/UIButton.h"
#include "Controls/VessaBorder.h"
#include "Controls/VessaButton.h"
#include "Controls/VessaDialog.h"
#include "Controls/VessaDropdown.h"
#include "Controls/VessaExpandableArea.h"
#include "Controls/VessaInputKeySelector.h"
#include "Controls/VessaProgressBar.h"
#include "Controls/VessaRadioButton.h"
#include "Controls/VessaRingMenu.h"
#include "Controls/VessaScrollBar.h"
#include "Controls/VessaScrollBox.h"
#include "Controls/VessaSlider.h"
#include "Controls/VessaSpinBox.h"
#include "Controls/VessaTabView.h"
#include "Controls/VessaTextInput.h"
#include "Controls/VessaThrobber.h"
#include "Controls/VessaToggle.h"
#include "Engine/LocalPlayer.h"
#include "Engine/TextureRenderTarget2D.h"
#include "Event/VessaPointerEventData.h"
#include "GameFramework/PlayerController.h"
#include "Interaction/UIDropdown.h"
#include "Interaction/UIScrollbar.h"
#include "Interaction/UITextInput.h"
#include "Lists/VessaListView.h"
#include "Lists/VessaTileView.h"
#include "Lists/VessaTreeView.h"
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
		// Only the first call keeps the setting to restore: a second one would keep the value the
		// first one put there, and the tests after this one would all show focus.
		if (!bFocusSettingSaved)
		{
			bFocusVisibleOnlyFromKeys = Settings->bFocusVisibleOnlyFromKeys;
			bFocusSettingSaved = true;
		}
		Settings->bFocusVisibleOnlyFromKeys = false;
		UVessaUIInputSubsystem* Input = UVessaUIInputSubsystem::Get(World);
		ASSERT_NE(Input, nullptr);
		EXPECT_TRUE(Input->SetFocusedWidget(Widget, 0));
	}
	void TearDown() override
	{
		if (bFocusSettingSaved)
		{
			const_cast<UVessaGUISettings*>(UVessaGUISettings::Get())->bFocusVisibleOnlyFromKeys = bFocusVisibleOnlyFromKeys;
		}
		FInteractionWorld::TearDown();
	}
	VessaPictureTest::FPicture Picture() { return VessaPictureTest::CaptureCanvas(Root->GetCanvasComponent()); }
	// The part of the picture around a point given in canvas units from the centre (y up).
	VessaPictureTest::FPicture PictureAround(FVector2D Centre, FIntPoint Size)
	{
		const FIntPoint Min(VCP::PictureSize.X / 2 + int32(Centre.X) - Size.X / 2, VCP::PictureSize.Y / 2 - int32(Centre.Y) - Size.Y / 2);
		return Picture().Crop(FIntRect(Min, Min + Size));
	}
	// Local player 0, whose screen the popups of the controls open on.
	void MakePlayer()
	{
		FString Error;
		ULocalPlayer* Player = GameInstance->CreateLocalPlayer(0, Error, false);
		APlayerController* Controller = World->SpawnActor<APlayerController>();
		Player->PlayerController = Controller;
		Controller->SetPlayer(Player);
	}
	static TArray<FText> Texts(std::initializer_list<const TCHAR*> Items)
	{
		TArray<FText> Out;
		for (const TCHAR* Item : Items) Out.Add(FText::FromString(Item));
		return Out;
	}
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
		Frames(1);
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
	bool bFocusSettingSaved = false;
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
	Frames(1);
	Box->SetScrollOffset(75.f);
	Frames(1);
	EXPECT_PICTURE(Picture(), Reference(TEXT("ScrollBox.Scrolled")));
}

// The target a canvas draws into holds its widgets from the first frame its tree runs: read
// straight from the target after that single frame, it shows the blocks in their colours, a bar
// cut at the edges of the panel that clips it, and is the same picture the target holds once the
// screen has settled.
TEST_F(FVessaControlPictures, TheFirstFrameDrawsTheContentIntoTheTarget)
{
	const FColor Blue(97, 175, 239);
	const FColor Yellow(229, 192, 123);
	const FColor Green(152, 195, 121);
	Block(Root, FVector2D(-80, 0), FVector2D(60, 60), Blue, 0.f);
	Block(Root, FVector2D(80, 40), FVector2D(40, 40), Yellow, 0.f);
	UVessaWidget* Clip = AddWidget(TEXT("Clip"), Root);
	Clip->SetWidth(60.f);
	Clip->SetHeight(40.f);
	Clip->SetAnchoredPosition(FVector2D(0, -50));
	Clip->SetClipping(EVessaWidgetClipping::ClipToBounds);
	Block(Clip, FVector2D(0, 0), FVector2D(200, 20), Green, 0.f);
	StartTree();
	Frames(1);
	const VessaPictureTest::FPicture First = VessaPictureTest::ReadRenderTarget(Target);
	ASSERT_FALSE(First.IsEmpty());
	// Canvas units run from the centre with Y up; the picture's rows run down from the top.
	const FColor Empty = First.At(4, 196);
	const struct
	{
		const char* What;
		FIntPoint Pixel;
		FColor Expected;
	} Cases[] = {
		{"the blue block's middle", {80, 100}, Blue},
		{"the yellow block's middle", {240, 60}, Yellow},
		{"the clipped bar inside its panel", {160, 150}, Green},
		{"the clipped bar left of its panel", {120, 150}, Empty},
		{"the clipped bar right of its panel", {200, 150}, Empty},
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
TEST_F(FVessaControlPictures, ATweenedWidgetDrawsWhereItsTransformSaysOnEveryFrameFromStartToEnd)
{
	UVessaWidget* Mover = Block(Root, FVector2D(-120, 0), FVector2D(48, 48), FColor(97, 175, 239));
	Block(Mover, FVector2D(0, 0), FVector2D(20, 20), FColor(229, 192, 123), 10.f);
	StartTree();
	Frames(1);
	EXPECT_PICTURE(Picture(), Reference(TEXT("Tween.Start")));

	ASSERT_NE(Mover->RenderTranslationTo(FVector(0, 240, 0), 1.f, 0.f, EVessaTweenEase::Linear), nullptr);
	// Every frame on the way, not only the ones pictured: the block's left edge, on a row above
	// the dot, is where the translation of that frame puts it (the block starts 144 units left of
	// the centre, 16 pixels from the picture's left side).
	const FColor Blue(97, 175, 239);
	auto IsBlue = [&Blue](const FColor& C) { return FMath::Abs(C.R - Blue.R) <= 8 && FMath::Abs(C.G - Blue.G) <= 8 && FMath::Abs(C.B - Blue.B) <= 8; };
	for (int32 Step = 1; Step <= 30; ++Step)
	{
		Frames(1);
		const VessaPictureTest::FPicture Drawn = VessaPictureTest::ReadRenderTarget(Target);
		ASSERT_FALSE(Drawn.IsEmpty());
		int32 Left = -1;
		for (int32 X = 0; X < Drawn.Size.X && Left < 0; ++X)
		{
			if (IsBlue(Drawn.At(X, 88))) Left = X;
		}
		EXPECT_NEAR(Left, 16.0 + Mover->GetRenderTranslation().Y, 1.5) << "frame " << Step;
	}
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
	Frames(1);
	EXPECT_PICTURE(Picture(), Reference(TEXT("ProgressBar")));
	Bar->SetWidgetActive(false);

	UVessaThrobber* Throbber = MakeControl<UVessaThrobber>();
	ASSERT_NE(Throbber, nullptr);
	Throbber->SetAnimate(false);
	StartTree();
	Frames(1);
	EXPECT_PICTURE(Picture(), Reference(TEXT("Throbber")));
	Throbber->SetWidgetActive(false);

	UVessaBorder* Border = MakeControl<UVessaBorder>();
	ASSERT_NE(Border, nullptr);
	Border->SetWidth(160.f);
	Border->SetHeight(100.f);
	StartTree();
	Frames(1);
	EXPECT_PICTURE(Picture(), Reference(TEXT("Border")));
}

// A single-line and a multi-line field, each resting, focused with its caret after the text, with
// part of the text selected, and disabled.
TEST_F(FVessaControlPictures, TextInputRestingFocusedSelectedAndDisabled)
{
	struct FCase
	{
		bool bMultiLine;
		const TCHAR* Name;
		const TCHAR* Text;
		float Height;
	};
	for (const FCase& Case : {FCase{false, TEXT("TextInput"), TEXT("Marrowvale"), 36.f},
			 FCase{true, TEXT("TextInput.MultiLine"), TEXT("Draw two cards,\nthen discard one."), 64.f}})
	{
		SCOPED_TRACE(TCHAR_TO_UTF8(Case.Name));
		UVessaTextInput* Input = MakeControl<UVessaTextInput>();
		ASSERT_NE(Input, nullptr);
		// The field's height is its style's: a taller field for two lines has a taller style, which
		// holds whatever restyles the field later (here the multi-line switch).
		FVessaTextInputStyle Style = Input->GetStyle();
		Style.Height = Case.Height;
		Input->SetStyle(Style);
		Input->SetWidth(180.f);
		Input->SetMultiLine(Case.bMultiLine);
		Input->SetSelectAllWhenActivateInput(false);
		Input->SetText(Case.Text);
		StartTree();
		EXPECT_FLOAT_EQ(Input->GetHeight(), Case.Height);
		Frames(1);
		const FIntPoint Size(200, int32(Case.Height) + 20);
		EXPECT_PICTURE(PictureAround(FVector2D(0, 0), Size), Reference(*FString::Printf(TEXT("%s.Resting"), Case.Name)));

		UUITextInput* Edit = Input->GetInputBehaviour();
		ASSERT_NE(Edit, nullptr);
		ShowFocusOn(Edit->GetWidget());
		Edit->ActivateInput(nullptr);
		Frames(10);
		ASSERT_TRUE(Edit->IsInputActive());
		EXPECT_PICTURE(PictureAround(FVector2D(0, 0), Size), Reference(*FString::Printf(TEXT("%s.Focused"), Case.Name)));

		Edit->SetSelectionByCharIndices(0, 4);
		Frames(10);
		EXPECT_TRUE(Edit->IsAnyTextSelected());
		EXPECT_PICTURE(PictureAround(FVector2D(0, 0), Size), Reference(*FString::Printf(TEXT("%s.Selected"), Case.Name)));

		Edit->DeactivateInput();
		Input->SetIsEnabled(false);
		Frames(40);
		EXPECT_PICTURE(PictureAround(FVector2D(0, 0), Size), Reference(*FString::Printf(TEXT("%s.Disabled"), Case.Name)));
		Input->SetWidgetActive(false);
	}
}

// A dropdown closed with its choice in the field, then open with its rows under the field, the
// chosen one marked.
TEST_F(FVessaControlPictures, DropdownClosedAndOpen)
{
	MakePlayer();
	UVessaDropdown* Dropdown = MakeControl<UVessaDropdown>();
	ASSERT_NE(Dropdown, nullptr);
	Dropdown->SetWidth(160.f);
	Dropdown->SetAnchoredPosition(FVector2D(0, 70));
	Dropdown->SetOptions(Texts({TEXT("Fire"), TEXT("Water"), TEXT("Earth"), TEXT("Air")}));
	Dropdown->SetSelectedIndex(1);
	StartTree();
	Frames(1);
	EXPECT_PICTURE(Picture(), Reference(TEXT("Dropdown.Closed")));

	Dropdown->GetDropdownBehaviour()->OnPointerClick_Implementation(Pointer());
	Frames(30);
	ASSERT_TRUE(Dropdown->IsOpen());
	EXPECT_PICTURE(Picture(), Reference(TEXT("Dropdown.Open")));
}

// Three tabs: the first selected, the second under the pointer, the third resting.
TEST_F(FVessaControlPictures, TabViewSelectedHoveredAndRestingTabs)
{
	UVessaTabView* View = MakeControl<UVessaTabView>();
	ASSERT_NE(View, nullptr);
	View->SetWidth(280.f);
	View->SetHeight(160.f);
	for (int32 Index = 0; Index < 3; ++Index)
	{
		UVessaWidget* Page = NewObject<UVessaWidget>(World);
		Page->SetDisplayName(*FString::Printf(TEXT("Page%d"), Index));
		View->AddPage(Page);
	}
	View->SetTabLabels(Texts({TEXT("Cards"), TEXT("Decks"), TEXT("Shop")}));
	View->SetActiveTabIndex(0);
	StartTree();
	Frames(1);
	ASSERT_EQ(View->GetTabs().Num(), 3);
	UUISelectable* Hovered = SelectableOf(View->GetTabs()[1].TabNode);
	ASSERT_NE(Hovered, nullptr);
	UVessaPointerEventData* Over = Pointer(1);
	Over->WorldPoint = Hovered->GetWidget()->GetWorldTransform().GetLocation();
	Hovered->OnPointerEnter_Implementation(Over);
	Frames(40);
	EXPECT_EQ(Hovered->GetSelectionState(), EUISelectableSelectionState::Hovered);
	// The indicator lies under the selected tab where the strip's layout put it.
	UVessaWidget* Indicator = View->GetIndicatorNode();
	UVessaWidget* Selected = View->GetTabs()[0].TabNode;
	ASSERT_TRUE(Indicator && Selected);
	EXPECT_TRUE(Indicator->GetWidgetActiveInHierarchy());
	EXPECT_NEAR(Indicator->GetWorldTransform().GetLocation().Y, Selected->GetWorldTransform().GetLocation().Y, 0.01);
	EXPECT_NEAR(Indicator->GetWidth(), Selected->GetWidth(), 0.01);
	EXPECT_PICTURE(Picture(), Reference(TEXT("TabView")));
}

// A ring menu of four items, open, then with its second wedge under the pointer: grown, in the
// hovered colour, its label in the hub.
TEST_F(FVessaControlPictures, RingMenuOpenAndWithAWedgeHovered)
{
	UVessaRingMenu* Menu = MakeControl<UVessaRingMenu>();
	ASSERT_NE(Menu, nullptr);
	TArray<FVessaRingMenuItem> Items;
	for (const TCHAR* Label : {TEXT("Attack"), TEXT("Guard"), TEXT("Cast"), TEXT("Flee")})
	{
		FVessaRingMenuItem Item;
		Item.Label = FText::FromString(Label);
		Items.Add(Item);
	}
	Menu->SetItems(Items);
	// Small enough for the picture, a highlighted wedge's growth included.
	Menu->SetStyleSource(EVessaUIStyleSource::Inline);
	FVessaRingMenuStyle Style = Menu->GetStyle();
	Style.OuterRadius = 84.f;
	Style.InnerRadius = 34.f;
	Style.ContentWidth = 64.f;
	Style.FontSize = 13.f;
	Style.HubFontSize = 14.f;
	Menu->SetStyle(Style);
	StartTree();
	Menu->Open();
	Frames(40);
	ASSERT_TRUE(Menu->IsOpen());
	EXPECT_PICTURE(Picture(), Reference(TEXT("RingMenu.Open")));

	// The pointer over the wedge: its button shows the hovered colour and the menu highlights it.
	UUIButton* Wedge = Menu->GetWedgeWidget(1) ? Menu->GetWedgeWidget(1)->GetComponent<UUIButton>() : nullptr;
	ASSERT_NE(Wedge, nullptr);
	UVessaPointerEventData* Over = Pointer(1);
	Over->WorldPoint = Wedge->GetWidget()->GetWorldTransform().TransformPosition(FVector(0.0, 50.0, -30.0));
	Wedge->OnPointerEnter_Implementation(Over);
	Frames(40);
	EXPECT_EQ(Menu->GetHighlightedIndex(), 1);
	EXPECT_PICTURE(Picture(), Reference(TEXT("RingMenu.Hovered")));
}

// A ring started at 500 degrees (140): "Attack" from 140 clockwise, and the angle of 10 degrees,
// just right of the top, highlights the wedge that covers it, "Cast".
TEST_F(FVessaControlPictures, RingMenuAtStartAngle500)
{
	UVessaRingMenu* Menu = MakeControl<UVessaRingMenu>();
	ASSERT_NE(Menu, nullptr);
	TArray<FVessaRingMenuItem> Items;
	for (const TCHAR* Label : {TEXT("Attack"), TEXT("Guard"), TEXT("Cast"), TEXT("Flee")})
	{
		FVessaRingMenuItem Item;
		Item.Label = FText::FromString(Label);
		Items.Add(Item);
	}
	Menu->SetItems(Items);
	Menu->SetStyleSource(EVessaUIStyleSource::Inline);
	FVessaRingMenuStyle Style = Menu->GetStyle();
	Style.OuterRadius = 84.f;
	Style.InnerRadius = 34.f;
	Style.ContentWidth = 64.f;
	Style.FontSize = 13.f;
	Style.HubFontSize = 14.f;
	Style.StartAngle = 500.f;
	Menu->SetStyle(Style);
	StartTree();
	Menu->Open();
	Menu->HighlightByAngle(10.f);
	Frames(40);
	EXPECT_EQ(Menu->GetHighlightedIndex(), 2);
	EXPECT_PICTURE(Picture(), Reference(TEXT("RingMenu.StartAngle500")));
}

// A dialog with its title, message and two buttons, the primary one marked, over its dimmer.
TEST_F(FVessaControlPictures, DialogWithTitleMessageAndButtons)
{
	UVessaDialog* Dialog = MakeControl<UVessaDialog>();
	ASSERT_NE(Dialog, nullptr);
	Dialog->SetTitle(FText::FromString(TEXT("Leave the match?")));
	Dialog->SetMessage(FText::FromString(TEXT("Your deck is kept.")));
	FVessaDialogButton Stay;
	Stay.Label = FText::FromString(TEXT("Stay"));
	Stay.Result = FName(TEXT("Stay"));
	FVessaDialogButton Leave;
	Leave.Label = FText::FromString(TEXT("Leave"));
	Leave.Result = FName(TEXT("Leave"));
	Leave.bIsPrimary = true;
	Dialog->SetButtons({Stay, Leave});
	// A panel that fits the picture, with the dimmer around it.
	Dialog->SetStyleSource(EVessaUIStyleSource::Inline);
	FVessaDialogStyle Style = Dialog->GetStyle();
	Style.PanelSize = FVector2D(280.0, 150.0);
	Dialog->SetStyle(Style);
	StartTree();
	Frames(40);
	EXPECT_PICTURE(Picture(), Reference(TEXT("Dialog")));
}

// A list of five text rows with the third one selected.
TEST_F(FVessaControlPictures, ListViewWithASelectedRow)
{
	UVessaListView* List = MakeControl<UVessaListView>();
	ASSERT_NE(List, nullptr);
	List->SetWidth(200.f);
	List->SetHeight(180.f);
	List->SetItems(Texts({TEXT("Ember Drake"), TEXT("Tide Caller"), TEXT("Stone Warden"), TEXT("Gale Runner"), TEXT("Ash Seer")}));
	StartTree();
	Frames(1);
	List->SetSelectedIndex(2);
	Frames(40);
	EXPECT_PICTURE(Picture(), Reference(TEXT("ListView.Selected")));
}

// A virtualised list grown with nothing set on it afterwards: every line of the taller list has a
// row. Then, shrunk below its content, it shows its auto-hidden bar.
TEST_F(FVessaControlPictures, ListViewResizedLargerAndSmaller)
{
	UVessaListView* List = MakeControl<UVessaListView>();
	ASSERT_NE(List, nullptr);
	List->SetVirtualizationThreshold(0);
	List->SetVirtualizationOverscan(0);
	List->SetScrollBarVisibility(EVessaScrollBoxScrollbarVisibility::AutoHide);
	List->SetWidth(200.f);
	List->SetHeight(40.f);
	List->SetItems(Texts({TEXT("Ember Drake"), TEXT("Tide Caller"), TEXT("Stone Warden"), TEXT("Gale Runner"), TEXT("Ash Seer")}));
	StartTree();
	Frames(1);
	List->SetHeight(180.f);
	Frames(40);
	EXPECT_PICTURE(Picture(), Reference(TEXT("ListView.ResizedLarger")));
	List->SetHeight(70.f);
	Frames(40);
	EXPECT_TRUE(List->GetScrollBarNode()->GetWidgetActive());
	EXPECT_PICTURE(Picture(), Reference(TEXT("ListView.ResizedSmaller")));
}

// Three vertical scroll bars with a third of the range in view: resting, under the pointer, and
// with the handle held and dragged part of the way down.
TEST_F(FVessaControlPictures, ScrollBarRestingHoveredAndDragged)
{
	TArray<UVessaScrollBar*> Bars;
	for (int32 Index = 0; Index < 3; ++Index)
	{
		UVessaScrollBar* Bar = MakeControl<UVessaScrollBar>();
		ASSERT_NE(Bar, nullptr);
		Bar->SetHeight(160.f);
		Bar->SetHandleSize(1.f / 3.f);
		Bar->SetValue(0.f);
		Bar->SetAnchoredPosition(FVector2D(-60.0 + 60.0 * Index, 0.0));
		Bars.Add(Bar);
	}
	StartTree();
	Frames(1);
	UUIScrollbar* Hovered = Bars[1]->GetTrackNode()->GetComponent<UUIScrollbar>();
	UUIScrollbar* Dragged = Bars[2]->GetTrackNode()->GetComponent<UUIScrollbar>();
	ASSERT_TRUE(Hovered && Dragged);
	UVessaPointerEventData* Over = Pointer(1);
	Over->WorldPoint = Hovered->GetWidget()->GetWorldTransform().GetLocation();
	Hovered->OnPointerEnter_Implementation(Over);
	UVessaPointerEventData* Hold = Pointer(2);
	const FVector Top = Dragged->GetWidget()->GetWorldTransform().TransformPosition(FVector(0.0, 0.0, 55.0));
	Hold->WorldPoint = Hold->PressWorldPoint = Top;
	Dragged->OnPointerEnter_Implementation(Hold);
	Dragged->OnPointerDown_Implementation(Hold);
	Dragged->OnPointerBeginDrag_Implementation(Hold);
	Hold->WorldPoint = Top - FVector(0.0, 0.0, 40.0);
	Dragged->OnPointerDrag_Implementation(Hold);
	Frames(40);
	EXPECT_EQ(Hovered->GetSelectionState(), EUISelectableSelectionState::Hovered);
	EXPECT_EQ(Dragged->GetSelectionState(), EUISelectableSelectionState::Pressed);
	EXPECT_GT(Dragged->GetValue(), 0.f);
	EXPECT_PICTURE(Picture(), Reference(TEXT("ScrollBar")));
}

// The header of a collapsed section in each state; last, a section opened over its content.
TEST_F(FVessaControlPictures, ExpandableAreaStatesAndExpanded)
{
	DrawStates<UVessaExpandableArea>(TEXT("ExpandableArea"), [](UVessaExpandableArea* Area) {
		Area->SetWidth(96.f);
		Area->SetLabel(FText::FromString(TEXT("Rules")));
		Area->SetIsExpanded(false);
	});
}

TEST_F(FVessaControlPictures, ExpandableAreaOpenOverItsContent)
{
	UVessaExpandableArea* Area = MakeControl<UVessaExpandableArea>();
	ASSERT_NE(Area, nullptr);
	Area->SetWidth(200.f);
	Area->SetLabel(FText::FromString(TEXT("Rules")));
	UVessaWidget* Content = NewObject<UVessaWidget>(World);
	Content->SetDisplayName(TEXT("RulesContent"));
	Content->SetHeight(80.f);
	UVessaRectBlock* Face = Cast<UVessaRectBlock>(Content->CreateNewVisual(UVessaRectBlock::StaticClass()));
	Face->SetColor(FColor(86, 182, 194));
	Area->SetContent(Content);
	Area->SetIsExpanded(true);
	StartTree();
	Frames(40);
	EXPECT_TRUE(Area->GetIsExpanded());
	EXPECT_PICTURE(Picture(), Reference(TEXT("ExpandableArea.Expanded")));
}

// A key selector showing its key in each state; last, one listening for the next key.
TEST_F(FVessaControlPictures, InputKeySelectorStatesAndListening)
{
	DrawStates<UVessaInputKeySelector>(
		TEXT("InputKeySelector"),
		[](UVessaInputKeySelector* Selector) {
			Selector->SetWidth(96.f);
			Selector->SetSelectedKey(FKey(TEXT("F")));
		},
		[](UVessaInputKeySelector* Selector) { Selector->BeginListening(); });
}

// A tree of two levels with one branch collapsed and a leaf selected.
TEST_F(FVessaControlPictures, TreeViewWithACollapsedBranchAndASelectedRow)
{
	UVessaTreeView* Tree = MakeControl<UVessaTreeView>();
	ASSERT_NE(Tree, nullptr);
	Tree->SetWidth(220.f);
	Tree->SetHeight(180.f);
	Tree->SetItemsWithDepths(Texts({TEXT("Decks"), TEXT("Fire Rush"), TEXT("Tide Wall"), TEXT("Cards"), TEXT("Ember Drake"), TEXT("Relics")}),
		{0, 1, 1, 0, 1, 0});
	Tree->SetItemExpanded(3, false);
	StartTree();
	Frames(1);
	Tree->SetSelectedIndex(2);
	Frames(40);
	EXPECT_PICTURE(Picture(), Reference(TEXT("TreeView")));
}

// A grid of tiles with the fifth one selected.
TEST_F(FVessaControlPictures, TileViewWithASelectedTile)
{
	UVessaTileView* Tiles = MakeControl<UVessaTileView>();
	ASSERT_NE(Tiles, nullptr);
	Tiles->SetWidth(280.f);
	Tiles->SetHeight(180.f);
	Tiles->SetItems(Texts({TEXT("Fire"), TEXT("Water"), TEXT("Earth"), TEXT("Air"), TEXT("Light"), TEXT("Shade"), TEXT("Storm"), TEXT("Frost")}));
	StartTree();
	Frames(1);
	Tiles->SetSelectedIndex(4);
	Frames(40);
	EXPECT_PICTURE(Picture(), Reference(TEXT("TileView")));
}
