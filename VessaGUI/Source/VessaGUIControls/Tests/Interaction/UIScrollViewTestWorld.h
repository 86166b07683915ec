#pragma once
// A started world with a 200 x 200 viewport ("View", which carries the scroll view) and a content
// widget inside it; both have centre pivots and anchors, as widgets start.
#include "Interaction/UIScrollView.h"

#include "Event/VessaPointerEventData.h"
#include "VessaInteractionTestTypes.h"

#include <gtest/gtest.h>

class FScrollViewWorld : public FInteractionWorld
{
protected:
	void SetUp() override
	{
		FInteractionWorld::SetUp();
		View = AddWidget(TEXT("View"));
		View->SetWidth(200.f);
		View->SetHeight(200.f);
		Content = AddWidget(TEXT("Content"), View);
		Scroll = View->AddComponent<UUIScrollView>();
		Scroll->OnValueChangedNative.AddLambda([this](FVector2D Value) { Notices.Add(Value); });
	}

	// Sizes the content, hands it to the view, starts the tree and rests the view at its start.
	void Start(float ContentWidth, float ContentHeight, bool bHorizontal = true, bool bVertical = true)
	{
		Content->SetWidth(ContentWidth);
		Content->SetHeight(ContentHeight);
		Scroll->SetHorizontal(bHorizontal);
		Scroll->SetVertical(bVertical);
		Scroll->SetContent(Content);
		StartTree();
		Scroll->ScrollToStart();
		Notices.Reset();
	}

	// Content edges in the viewport's space (y up).
	double ContentTop() const { return Content->GetRelativeLocation().Z + Content->GetLocalSpaceTop(); }
	double ContentBottom() const { return Content->GetRelativeLocation().Z + Content->GetLocalSpaceBottom(); }
	double ContentLeft() const { return Content->GetRelativeLocation().Y + Content->GetLocalSpaceLeft(); }

	// Pointer data whose press and current points lie at points of the viewport's space.
	UVessaPointerEventData* DragPointer(const FVector2D& PressAt, const FVector2D& At)
	{
		UVessaPointerEventData* Data = Pointer();
		Data->PressWorldPoint = ViewPoint(PressAt);
		Data->WorldPoint = ViewPoint(At);
		Data->PressWorldToLocalTransform = View->GetWorldTransform().Inverse();
		Data->DragWidget = View;
		Data->EnterWidget = View;
		return Data;
	}
	FVector ViewPoint(const FVector2D& At) const { return View->GetWorldTransform().TransformPosition(FVector(0, At.X, At.Y)); }

	UVessaWidget* View = nullptr;
	UVessaWidget* Content = nullptr;
	UUIScrollView* Scroll = nullptr;
	TArray<FVector2D> Notices;
};

inline ::testing::AssertionResult Vec2Near(const FVector2D& Actual, double X, double Y, double Tolerance)
{
	if (FMath::Abs(Actual.X - X) <= Tolerance && FMath::Abs(Actual.Y - Y) <= Tolerance)
	{
		return ::testing::AssertionSuccess();
	}
	return ::testing::AssertionFailure() << "(" << Actual.X << ", " << Actual.Y << ") is not (" << X << ", " << Y << ") within " << Tolerance;
}

#define EXPECT_VEC2_NEAR(Actual, ExpectedX, ExpectedY, Tolerance) EXPECT_TRUE(Vec2Near((Actual), (ExpectedX), (ExpectedY), (Tolerance))) << #Actual
