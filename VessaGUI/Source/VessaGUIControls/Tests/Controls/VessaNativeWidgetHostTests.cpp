/*
 * Checks a control that hosts a user widget, both through the control's own getters and through
 * the visual on its host part. The fixture builds a fresh control per test and needs a Slate
 * application to be running first. Resolution scale, background colour and widget class are set on
 * the control, which hands them on to the visual when there is one. With no such visual the
 * control still keeps the values.
 */
#include "Controls/VessaNativeWidgetHost.h"
#include "Framework/Application/SlateApplication.h"
#include "Interaction/VessaInteractionTestTypes.h"
#include "UMG/VessaUMGWidgetInteraction.h"
#include "Visuals/VessaText.h"

// A user widget class for the native host to make.
class UVessaNativeWidgetHostTests_Hosted : public UUserWidget
{
	UCLASS_BODY(UVessaNativeWidgetHostTests_Hosted, UUserWidget, VessaGUIControlsTests)
};

namespace
{
class VessaNativeWidgetHostTest : public FInteractionWorld
{
protected:
	void SetUp() override
	{
		// The base world comes up first, then Slate, and the control is made last so that both
		// exist when it builds its parts.
		FInteractionWorld::SetUp();
		FSlateApplication::Create();
		Host = MakeControl<UVessaNativeWidgetHost>();
		ASSERT_NE(Host, nullptr);
	}
	void TearDown() override
	{
		// The reverse of SetUp: Slate must outlast the base's teardown, since the hosted widgets
		// belong to that world.
		FInteractionWorld::TearDown();
		FSlateApplication::Shutdown();
	}
	UVessaNativeWidgetHost* Host = nullptr;
};
}

TEST_F(VessaNativeWidgetHostTest, TheHostPartCarriesTheHostVisualAndItsPointerComponent)
{
	ASSERT_NE(Host->GetHostNode(), nullptr);
	ASSERT_NE(Host->GetHostVisual(), nullptr);
	EXPECT_NE(Host->GetHostNode()->GetComponent<UVessaUMGWidgetInteraction>(), nullptr);
	EXPECT_FLOAT_EQ(Host->GetResolutionScale(), 1.0f);
	EXPECT_EQ(Host->GetBackgroundColor(), FLinearColor(0, 0, 0, 0));

	const struct
	{
		// Both 0 and -2 are raised to the floor of 0.05, while 0.05 itself and values above it
		// pass unchanged. The visual must hold the clamped number, not the given one.
		float Given, Stored;
	} Scales[] = {{0.0f, 0.05f}, {0.05f, 0.05f}, {0.06f, 0.06f}, {-2.0f, 0.05f}, {3.0f, 3.0f}};
	for (const auto& Case : Scales)
	{
		Host->SetResolutionScale(Case.Given);
		EXPECT_FLOAT_EQ(Host->GetResolutionScale(), Case.Stored) << Case.Given;
		EXPECT_FLOAT_EQ(Host->GetHostVisual()->GetResolutionScale(), Case.Stored) << Case.Given;
	}
	Host->SetBackgroundColor(FLinearColor(1, 0, 0, 1));
	EXPECT_EQ(Host->GetHostVisual()->GetBackgroundColor(), FLinearColor(1, 0, 0, 1));
}

TEST_F(VessaNativeWidgetHostTest, TheWidgetClassMakesTheHostedWidgetOnlyWhenItChanges)
{
	Host->SetWidgetClass(UVessaNativeWidgetHostTests_Hosted::StaticClass());
	UUserWidget* Hosted = Host->GetHostedWidget();
	ASSERT_NE(Hosted, nullptr);
	EXPECT_TRUE(Hosted->IsA(UVessaNativeWidgetHostTests_Hosted::StaticClass()));
	// The same class again does nothing, even once the visual has lost its widget.
	Host->GetHostVisual()->SetWidget(nullptr);
	Host->SetWidgetClass(UVessaNativeWidgetHostTests_Hosted::StaticClass());
	// Still null because the setter compares against the stored class, not against whether a
	// hosted widget exists.
	EXPECT_EQ(Host->GetHostedWidget(), nullptr);
	Host->SetWidgetClass(nullptr);
	EXPECT_EQ(Host->GetWidgetClass().Get(), nullptr);
}

TEST_F(VessaNativeWidgetHostTest, WithoutAHostVisualTheSettersOnlyStore)
{
	UVessaWidget* Part = Host->GetHostNode();
	// Swapping the part's visual for a text leaves nothing of the type the control looks for.
	Part->RemoveVisual();
	Part->CreateNewVisual(UVessaText::StaticClass());
	// Binding the parts again makes the control look up its visual anew, otherwise it could go on
	// using the one just removed.
	Host->OnPartsBound();
	EXPECT_EQ(Host->GetHostVisual(), nullptr);
	Host->SetWidgetClass(UVessaNativeWidgetHostTests_Hosted::StaticClass());
	Host->SetResolutionScale(0.5f);
	EXPECT_EQ(Host->GetWidgetClass().Get(), UVessaNativeWidgetHostTests_Hosted::StaticClass());
	EXPECT_FLOAT_EQ(Host->GetResolutionScale(), 0.5f);
	EXPECT_EQ(Host->GetHostedWidget(), nullptr);
}
