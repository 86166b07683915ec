/*
 * Checks how a control paints its face for each selection state: which image and tint it picks,
 * how the face tint is multiplied in, and when padding changes. The fixture makes a control with a
 * face, a label and a selectable; tests fill a set of state faces, apply it as inline style, then
 * change state and read the result from the face's rect block. State changes arrive either by a
 * direct call to the handler or through the selectable's delegate, which also proves the
 * subscription.
 */
#include "Core/VessaUIControl.h"

#include "Layout/VessaLayoutContainerSizeBox.h"
#include "Shapes/VessaRectBlock.h"
#include "UObject/UnrealType.h"
#include "VessaControlsTestTypes.h"
#include "VessaControlsTestWorld.h"

namespace VessaUIControlFaceTestsInternal
{
// Gives null for a null widget and also for one whose visual is of another type, so callers can
// assert on a single result.
UVessaRectBlock* BlockOf(const UVessaWidget* Widget)
{
	return Widget ? Cast<UVessaRectBlock>(Widget->GetVisual()) : nullptr;
}
}

class FVessaUIControlFaceTest : public FControlsWorld
{
protected:
	// A failed assertion here is fatal, so googletest does not run the test body and the tests may
	// use these pointers unchecked.
	void SetUp() override
	{
		FControlsWorld::SetUp();
		Control = MakeControl<UTestPartsControl>();
		ASSERT_NE(Control, nullptr);
		Face = VessaUIControlFaceTestsInternal::BlockOf(Control->Face);
		ASSERT_NE(Face, nullptr);
		ASSERT_NE(Control->Selectable, nullptr);
		Image = VessaControlsTests::MakeTexture(8, 8);
		// ApplyFaces writes to Control->Style, so the control has to take its style from there.
		Control->SetStyleSource(EVessaUIStyleSource::Inline);
	}

	// Applies the inline style with the given faces and fallback.
	void ApplyFaces(const FVessaUIStateFaces& Faces, const FVessaUIFaceBrush& Fallback = FVessaUIFaceBrush())
	{
		// Both fields are replaced on each call, so leaving out Fallback resets it to a default
		// brush.
		Control->Style.StateFaces = Faces;
		Control->Style.FaceBrush = Fallback;
		Control->ApplyStyle();
	}

	UTestPartsControl* Control = nullptr;
	UVessaRectBlock* Face = nullptr;
	UTexture2D* Image = nullptr;
};

TEST_F(FVessaUIControlFaceTest, TintMultipliesPerChannelRoundingDown)
{
	FVessaUIStateFaces Faces;
	Faces.Normal.Image = Image;
	Faces.Normal.Tint = FColor(200, 100, 255, 128);
	ApplyFaces(Faces);
	EXPECT_EQ(Face->GetBodyColor(), FColor(200, 100, 255, 128));
	Control->SetStateFaceTint(FColor(128, 255, 0, 255));
	// Each channel is a * b / 255 rounded down: red 200 * 128 / 255 = 100.4 gives 100, green 100 *
	// 255 / 255 stays 100, blue becomes 0 and alpha stays 128.
	EXPECT_EQ(Face->GetBodyColor(), FColor(100, 100, 0, 128));
	Control->SetStateFaceTint(FColor(254, 1, 255, 255));
	Faces.Normal.Tint = FColor(1, 254, 255, 255);
	ApplyFaces(Faces);
	// Red 1 * 254 / 255 is just under 1 and must give 0, as must green with the factors swapped;
	// rounding to nearest would give 1. The tint set before ApplyFaces also has to survive it.
	EXPECT_EQ(Face->GetBodyColor(), FColor(0, 0, 255, 255));
}

TEST_F(FVessaUIControlFaceTest, StateWithoutImageFallsBackToNormalThenToTheFallbackBrush)
{
	FVessaUIStateFaces Faces;
	Faces.Normal.Image = Image;
	Faces.Normal.Tint = FColor(10, 20, 30, 255);
	Faces.Normal.DrawMode = EVessaRectBlockTextureDrawMode::Box;
	// Pressed gets a tint but no image. The tint must be ignored along with the missing image,
	// since the whole Normal face is used instead.
	Faces.Pressed.Tint = FColor(1, 2, 3, 4);
	Faces.Hovered.Image = White;
	Faces.Hovered.Tint = FColor(7, 7, 7, 7);
	Faces.Hovered.Margin = FMargin(1.0f, 2.0f, 3.0f, 4.0f);
	FVessaUIFaceBrush Fallback;
	Fallback.Tint = FColor(40, 50, 60, 70);
	Fallback.ScaleMode = EVessaRectBlockTextureScaleMode::FitIn;
	ApplyFaces(Faces, Fallback);

	Control->OnFaceSelectionStateChanged(EUISelectableSelectionState::Pressed);
	EXPECT_EQ(Face->GetBodyTexture(), Image);
	EXPECT_EQ(Face->GetBodySpriteTexture(), nullptr);
	EXPECT_EQ(Face->GetBodyTextureMode(), EVessaRectBlockTextureMode::Texture);
	EXPECT_EQ(Face->GetBodyTextureDrawMode(), EVessaRectBlockTextureDrawMode::Box);
	EXPECT_EQ(Face->GetBodyColor(), FColor(10, 20, 30, 255));

	// A sprite image goes to the sprite slot and clears the texture.
	Control->OnFaceSelectionStateChanged(EUISelectableSelectionState::Hovered);
	EXPECT_EQ(Face->GetBodySpriteTexture(), White);
	EXPECT_NE(Face->GetBodyTexture(), Image);
	EXPECT_EQ(Face->GetBodyTextureMode(), EVessaRectBlockTextureMode::Sprite);
	EXPECT_EQ(Face->GetBodyTextureMargin(), FMargin(1.0f, 2.0f, 3.0f, 4.0f));

	// Without a Normal image either, the fallback brush shows whole.
	Faces.Normal.Image = nullptr;
	// The style holds a copy of Faces, so the cleared image takes effect only when it is applied
	// again.
	ApplyFaces(Faces, Fallback);
	Control->OnFaceSelectionStateChanged(EUISelectableSelectionState::Pressed);
	EXPECT_NE(Face->GetBodyTexture(), Image);
	EXPECT_EQ(Face->GetBodyColor(), FColor(40, 50, 60, 70));
	EXPECT_EQ(Face->GetBodyTextureScaleMode(), EVessaRectBlockTextureScaleMode::FitIn);
	EXPECT_EQ(Control->GetStateFaceState(), EUISelectableSelectionState::Pressed);
}

TEST_F(FVessaUIControlFaceTest, SelectableStateRepaintsFaceAndForeground)
{
	FVessaUIStateFaces Faces;
	Faces.Normal.Image = Image;
	Faces.Hovered.Image = Image;
	Faces.Hovered.Tint = FColor(9, 8, 7, 255);
	Faces.bTintForeground = true;
	Faces.HoveredForeground = FColor(1, 2, 3, 255);
	ApplyFaces(Faces);
	Control->SetStateFaceTint(FColor(255, 255, 255, 255));

	// Goes through the delegate rather than the handler, so it passes only if the control has
	// subscribed to its selectable.
	Control->Selectable->OnSelectionStateChanged.Broadcast(EUISelectableSelectionState::Hovered, true);
	EXPECT_EQ(Control->GetStateFaceState(), EUISelectableSelectionState::Hovered);
	EXPECT_EQ(Face->GetBodyColor(), FColor(9, 8, 7, 255));
	// The face tint never reaches the foreground.
	Control->SetStateFaceTint(FColor(0, 0, 0, 0));
	EXPECT_EQ(VessaUIControlFaceTestsInternal::BlockOf(Control->Label)->GetColor(), FColor(1, 2, 3, 255));

	// Binding the same selectable again subscribes once; binding none lets go of it.
	Control->BindInteractiveFace(Control->Selectable, Control->Face, Control->Label);
	Control->BindInteractiveFace(Control->Selectable, Control->Face, Control->Label);
	// RemoveAll returns the number of bindings removed, so 1 proves that binding twice left one.
	// It also drops that binding, which is why the control is bound again next.
	EXPECT_EQ(Control->Selectable->OnSelectionStateChanged.RemoveAll(Control), 1);
	Control->BindInteractiveFace(Control->Selectable, Control->Face, Control->Label);
	// A state other than the default is set first, to show that unbinding keeps the last state.
	Control->OnFaceSelectionStateChanged(EUISelectableSelectionState::Disabled);
	Control->BindInteractiveFace(nullptr, Control->Face, Control->Label);
	EXPECT_FALSE(Control->Selectable->OnSelectionStateChanged.IsBoundToObject(Control));
	EXPECT_EQ(Control->GetStateFaceState(), EUISelectableSelectionState::Disabled);
}

TEST_F(FVessaUIControlFaceTest, PressedPaddingWaitsForANormalPadding)
{
	UVessaLayoutContainerSizeBox* SizeBox = Cast<UVessaLayoutContainerSizeBox>(Control->Face->GetLayoutContainer());
	ASSERT_NE(SizeBox, nullptr);
	FVessaUIStateFaces Faces;
	// The pressed padding is switched on, but no normal padding has been given yet, so pressing
	// must leave the box as it was.
	Faces.bUsePressedPadding = true;
	ApplyFaces(Faces);
	auto PaddingOf = [](const UVessaLayoutContainerSizeBox* Box) {
		// Reads the value by property name through reflection. FindFProperty returns null for an
		// unknown name, so a rename of Padding must be carried over here.
		return *FindFProperty<FProperty>(Box->GetClass(), TEXT("Padding"))->ContainerPtrToValuePtr<FMargin>(const_cast<UVessaLayoutContainerSizeBox*>(Box));
	};
	const FMargin Before = PaddingOf(SizeBox);
	Control->OnFaceSelectionStateChanged(EUISelectableSelectionState::Pressed);
	EXPECT_EQ(PaddingOf(SizeBox), Before);

	Control->SetStateFaceNormalPadding(FMargin(1.0f, 2.0f, 3.0f, 4.0f));
	Control->OnFaceSelectionStateChanged(EUISelectableSelectionState::Pressed);
	// The test sets no pressed value itself, so these numbers must follow any change to where the
	// control gets its pressed padding.
	EXPECT_EQ(PaddingOf(SizeBox), FMargin(12.0f, 5.0f, 12.0f, 3.0f));
	Control->OnFaceSelectionStateChanged(EUISelectableSelectionState::Focused);
	// Leaving Pressed for another state must bring back exactly the normal padding given above.
	EXPECT_EQ(PaddingOf(SizeBox), FMargin(1.0f, 2.0f, 3.0f, 4.0f));
}
