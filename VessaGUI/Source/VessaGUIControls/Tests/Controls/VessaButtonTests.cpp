/*
 * Checks how a button control works with the button component on its face: style values go down to
 * the component and the face's rect block, and pointer events come back up as pressed, released
 * and clicked. The tests call the component's pointer handlers directly, so the order of those
 * calls stands for what the player's fingers or mouse do. The last test follows the drag source,
 * which exists on the face only while dragging is allowed.
 */
#include "Controls/VessaButton.h"

#include "Components/UIButton.h"
#include "Core/VessaControlUtilities.h"
#include "Event/VessaPointerEventData.h"
#include "Layout/VessaLayoutContainerSizeBox.h"
#include "Shapes/VessaRectBlock.h"
#include "VessaControlsTestWorld.h"

class FVessaButtonTest : public FControlsWorld
{
protected:
	void SetUp() override
	{
		FControlsWorld::SetUp();
		Button = MakeControl<UVessaButton>();
		// A failed ASSERT in SetUp makes gtest skip the test body, so the tests use Button and
		// Face without checking them again.
		ASSERT_NE(Button, nullptr);
		ASSERT_NE(Button->GetButtonBehaviour(), nullptr);
		Face = Cast<UVessaRectBlock>(Button->GetFaceNode()->GetVisual());
		ASSERT_NE(Face, nullptr);
	}

	// Different ids make separate pointers, as for two fingers. The mouse button stays at its
	// default, which the component accepts; a test for another button sets it afterwards.
	UVessaPointerEventData* Pointer(int32 PointerId = 0)
	{
		UVessaPointerEventData* Data = NewObject<UVessaPointerEventData>(World);
		Data->PointerID = PointerId;
		return Data;
	}

	UVessaButton* Button = nullptr;
	UVessaRectBlock* Face = nullptr;
};

TEST_F(FVessaButtonTest, StyleReachesFaceComponentAndHeight)
{
	UUIButton* Component = Button->GetButtonBehaviour();
	EXPECT_EQ(VessaControls::FindButtonComponent(Button->GetFaceNode()), Component);
	EXPECT_EQ(Component->GetTransitionTarget(), Face);
	// The expected colours come from a default style, so they follow a change of those defaults;
	// the height and radius below are fixed numbers and do not.
	EXPECT_EQ(Component->GetNormalColor(), FVessaButtonStyle().Normal);
	EXPECT_EQ(Component->GetHoveredColor(), FVessaButtonStyle().Hovered);
	EXPECT_EQ(Component->GetAcceptedMouseButtons(), 1);
	EXPECT_FLOAT_EQ(Button->GetHeight(), 38.0f);
	EXPECT_EQ(Face->GetCornerRadius(), FVector4f(5.0f, 5.0f, 5.0f, 5.0f));
	EXPECT_FALSE(Button->IsPressed());

	FVessaButtonStyle Style;
	Style.Height = 50.0f;
	Style.Normal = FColor(1, 2, 3, 255);
	Style.StateFaces.Normal.Image = WhiteTexture;
	Style.StateFaces.Normal.Tint = FColor(200, 200, 200, 200);
	// Up to here the checks read the style the button starts with. The source goes to inline
	// before SetStyle so that the button's own style is the one in force.
	Button->SetStyleSource(EVessaUIStyleSource::Inline);
	Button->SetStyle(Style);
	EXPECT_FLOAT_EQ(Button->GetHeight(), 50.0f);
	EXPECT_EQ(Component->GetNormalColor(), FColor(1, 2, 3, 255));
	EXPECT_EQ(Face->GetBodyTexture(), WhiteTexture);
	// The background colour is the tint of the face.
	Button->SetBackgroundColor(FColor(128, 255, 0, 255));
	// The tint of the state face times the background colour over 255, alpha included: 200 * 128 /
	// 255 gives 100, 200 * 255 / 255 stays 200 and 200 * 0 gives 0. The style's Normal colour (1,
	// 2, 3) has no part in it.
	EXPECT_EQ(Face->GetBodyColor(), FColor(100, 200, 0, 200));
	Button->SetColorAndOpacity(FLinearColor(1.0f, 1.0f, 1.0f, 0.5f));
	EXPECT_FLOAT_EQ(Button->GetRenderOpacity(), 0.5f);
}

TEST_F(FVessaButtonTest, PointerSequenceRaisesEventsOnceNativeFirst)
{
	TArray<FString> Events;
	Button->OnPressedNative.AddLambda([&Events] { Events.Add(TEXT("pressed")); });
	Button->OnReleasedNative.AddLambda([&Events] { Events.Add(TEXT("released")); });
	Button->OnClickedNative.AddLambda([&Events] { Events.Add(TEXT("clicked")); });
	UUIButton* Component = Button->GetButtonBehaviour();
	// The event data is there only during the click, so it has to be looked up inside the handler.
	// This listener is bound last, yet "data" is expected before "clicked": the component's own
	// click event comes ahead of the button's.
	Component->OnClickNative.AddLambda([&Events, Component] {
		Events.Add(Component->GetCurrentClickEventData() ? TEXT("data") : TEXT("no data"));
	});

	// Two fingers: one release is not the last, the click waits for the second.
	UVessaPointerEventData* First = Pointer(1);
	UVessaPointerEventData* Second = Pointer(2);
	Component->OnPointerDown_Implementation(First);
	Component->OnPointerDown_Implementation(Second);
	Component->OnPointerUp_Implementation(First);
	Component->OnPointerClick_Implementation(First);
	// The second finger's press raises no second "pressed", and the first finger's click is
	// dropped, not kept for later, as the single "clicked" below shows.
	EXPECT_EQ(Events, TArray<FString>({TEXT("pressed")}));
	Component->OnPointerUp_Implementation(Second);
	Component->OnPointerClick_Implementation(Second);
	EXPECT_EQ(Events, TArray<FString>({TEXT("pressed"), TEXT("released"), TEXT("data"), TEXT("clicked")}));
	EXPECT_EQ(Component->GetCurrentClickEventData(), nullptr);

	// A mouse button outside the accepted mask bubbles and does nothing.
	Events.Reset();
	UVessaPointerEventData* Right = Pointer(3);
	Right->MouseButtonType = EVessaUIMouseButtonType::Right;
	// True lets the event bubble on to the parents.
	EXPECT_TRUE(Component->OnPointerDown_Implementation(Right));
	EXPECT_TRUE(Component->OnPointerClick_Implementation(Right));
	EXPECT_TRUE(Events.IsEmpty());

	// Clicking on press: the click comes inside the press, the later click event adds nothing.
	Button->SetClickMethod(EVessaUIClickMethod::MouseDown);
	UVessaPointerEventData* Mouse = Pointer(4);
	Component->OnPointerDown_Implementation(Mouse);
	Component->OnPointerUp_Implementation(Mouse);
	Component->OnPointerClick_Implementation(Mouse);
	EXPECT_EQ(Events, TArray<FString>({TEXT("pressed"), TEXT("data"), TEXT("clicked"), TEXT("released")}));
}

TEST_F(FVessaButtonTest, DragDropPutsADragSourceOnTheFaceAndTakesItAway)
{
	UVessaWidget* FaceWidget = Button->GetFaceNode();
	EXPECT_EQ(Button->GetDragSource(), nullptr);
	EXPECT_EQ(FaceWidget->GetComponent<UVessaUIDragSource>(), nullptr);
	Button->SetAllowDragDrop(true);
	UVessaUIDragSource* First = Button->GetDragSource();
	ASSERT_NE(First, nullptr);
	EXPECT_EQ(FaceWidget->GetComponent<UVessaUIDragSource>(), First);
	// Asking again keeps the source the face already carries.
	Button->SetAllowDragDrop(true);
	EXPECT_EQ(Button->GetDragSource(), First);
	Button->SetAllowDragDrop(false);
	EXPECT_EQ(Button->GetDragSource(), nullptr);
	EXPECT_EQ(FaceWidget->GetComponent<UVessaUIDragSource>(), nullptr);

	// A button built with the flag on starts with its source.
	UVessaButton* Draggable = static_cast<UVessaButton*>(UVessaUserWidget::CreateWidget(World, UVessaButton::StaticClass()));
	// The flag is written straight to the field between creating the button and finishing its
	// build, so the build itself has to read it; SetAllowDragDrop is not called for this button.
	Draggable->bAllowDragDrop = true;
	UVessaUserWidget::FinishDeferredBuild(Draggable);
	ASSERT_NE(Draggable->GetDragSource(), nullptr);
	EXPECT_EQ(Draggable->GetFaceNode()->GetComponent<UVessaUIDragSource>(), Draggable->GetDragSource());
}
