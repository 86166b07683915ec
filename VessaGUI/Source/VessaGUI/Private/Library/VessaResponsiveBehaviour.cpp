/*
 * Applies the first rule whose size limits fit the measured widget, and puts the widget's own
 * visibility and opacity back once no rule fits. The size measured is the parent's where there is
 * a valid parent, otherwise the widget's own. Rules are evaluated on Awake, on a change of
 * attachment, and when the width or height of the widget or its parent changes. The parent's
 * changes arrive through a delegate that is bound in OnRegister, moved on reattachment and dropped
 * in OnUnregister.
 */
#include "Library/VessaResponsiveBehaviour.h"

#include "Core/VessaWidget.h"

void UVessaResponsiveBehaviour::UnsubscribeFromParent()
{
	if (ParentDimensionsHandle.IsValid())
	{
		if (UVessaWidget* Parent = SubscribedParent.Get())
		{
			Parent->OnDimensionsChangedEvent.Remove(ParentDimensionsHandle);
		}
		ParentDimensionsHandle.Reset();
	}
	SubscribedParent.Reset();
}

void UVessaResponsiveBehaviour::SubscribeToParent()
{
	// OnRegister and OnAttachmentChanged both end up here, so the old binding goes first;
	// otherwise a former parent would keep triggering evaluations.
	UnsubscribeFromParent();
	UVessaWidget* Widget = GetWidget();
	UVessaWidget* Parent = IsValid(Widget) ? Widget->GetParent() : nullptr;
	SubscribedParent = Parent;
	if (IsValid(Parent))
	{
		// A pivot change alone moves nothing the rules measure.
		ParentDimensionsHandle = Parent->OnDimensionsChangedEvent.AddWeakLambda(this, [this](bool, bool bWidth, bool bHeight) {
			if (bWidth || bHeight)
			{
				EvaluateResponsiveRules();
			}
		});
	}
}

void UVessaResponsiveBehaviour::EvaluateResponsiveRules()
{
	UVessaWidget* Widget = GetWidget();
	if (!IsValid(Widget))
	{
		return;
	}
	UVessaWidget* Parent = Widget->GetParent();
	const UVessaWidget* Measured = IsValid(Parent) ? Parent : Widget;
	const float Width = Measured->GetWidth();
	const float Height = Measured->GetHeight();
	// The order of Rules is their priority. A maximum of zero or less means no limit: MinWidth 600
	// with MaxWidth 0 fits a width of 800 but not 599.
	const FVessaResponsiveRule* Match = Rules.FindByPredicate([Width, Height](const FVessaResponsiveRule& Rule) {
		return Width >= Rule.MinWidth && Height >= Rule.MinHeight && (Rule.MaxWidth <= 0.0f || Width <= Rule.MaxWidth)
			&& (Rule.MaxHeight <= 0.0f || Height <= Rule.MaxHeight);
	});
	if (Match)
	{
		// Saved only when coming from the state without a match. Going from one rule straight to
		// another must not store the first rule's values as the widget's own.
		if (!bSaved)
		{
			SavedVisibility = static_cast<uint8>(Widget->GetVisibility());
			SavedRenderOpacity = Widget->GetRenderOpacity();
			bSaved = true;
		}
		// Copied first: the setters may run listeners that edit the rules.
		const FVessaResponsiveRule Rule = *Match;
		ActiveRule = Rule.Name;
		Widget->SetVisibility(Rule.Visibility);
		Widget->SetRenderOpacity(Rule.RenderOpacity);
		return;
	}
	ActiveRule = NAME_None;
	if (bSaved)
	{
		// Cleared before the setters, so an evaluation started by their listeners does not restore
		// a second time.
		bSaved = false;
		Widget->SetVisibility(static_cast<EVessaWidgetVisibility>(SavedVisibility));
		Widget->SetRenderOpacity(SavedRenderOpacity);
	}
}

void UVessaResponsiveBehaviour::OnRegister()
{
	Super::OnRegister();
	SubscribeToParent();
}

void UVessaResponsiveBehaviour::OnUnregister()
{
	UnsubscribeFromParent();
	Super::OnUnregister();
}

void UVessaResponsiveBehaviour::Awake()
{
	Super::Awake();
	EvaluateResponsiveRules();
}

void UVessaResponsiveBehaviour::OnDimensionsChanged(bool PivotChanged, bool WidthChanged, bool HeightChanged)
{
	Super::OnDimensionsChanged(PivotChanged, WidthChanged, HeightChanged);
	if (WidthChanged || HeightChanged)
	{
		EvaluateResponsiveRules();
	}
}

void UVessaResponsiveBehaviour::OnAttachmentChanged()
{
	Super::OnAttachmentChanged();
	SubscribeToParent();
	EvaluateResponsiveRules();
}
