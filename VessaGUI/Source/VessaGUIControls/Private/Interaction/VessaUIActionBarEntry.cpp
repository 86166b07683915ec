/*
 * Shows one input action in a bar: its label, and either its icon or its key text. SetBinding
 * stores the binding and fills the parts, while hold reports from the action router update the
 * stored progress and go on to ReceiveOnHoldProgressChanged. The subscription follows the enable
 * and disable calls, and SubscribeToRouter drops the old one first, so one entry holds at most
 * one.
 */
#include "Interaction/VessaUIActionBarEntry.h"

#include "Controls/VessaInputKeySelector.h"
#include "Core/VessaWidget.h"
#include "Engine/Texture2D.h"
#include "Visuals/VessaImage.h"
#include "Visuals/VessaText.h"

UVessaUIActionBarEntry::UVessaUIActionBarEntry()
{
	bStartWithTickEnabled = false;
	SkipNativeTick(StaticClass());
	SkipNativeTransformNotify(StaticClass());
}

void UVessaUIActionBarEntry::OnEnable()
{
	Super::OnEnable();
	SubscribeToRouter();
}

void UVessaUIActionBarEntry::OnDisable()
{
	DropRouterSubscription();
	Super::OnDisable();
}

void UVessaUIActionBarEntry::OnUnregister()
{
	// Repeats the drop from OnDisable; if that already ran, the router pointer is null and nothing
	// is removed twice.
	DropRouterSubscription();
	Super::OnUnregister();
}

void UVessaUIActionBarEntry::SubscribeToRouter()
{
	DropRouterSubscription();
	UVessaUIActionRouter* Router = UVessaUIActionRouter::Get(this);
	if (!Router)
	{
		return;
	}
	SubscribedRouter = Router;
	HoldProgressHandle = Router->OnHoldProgressChanged.AddWeakLambda(this, [this](int32 HandleId, float Progress) { HandleHoldProgress(HandleId, Progress); });
}

void UVessaUIActionBarEntry::DropRouterSubscription()
{
	if (UVessaUIActionRouter* Router = SubscribedRouter.Get())
	{
		Router->OnHoldProgressChanged.Remove(HoldProgressHandle);
	}
	SubscribedRouter = nullptr;
	HoldProgressHandle.Reset();
}

void UVessaUIActionBarEntry::HandleHoldProgress(int32 HandleId, float Progress)
{
	// Reports carry a handle id, so those for another binding are dropped, as are values within
	// 1e-8 of the stored progress.
	if (HandleId != Binding.Handle.Id || FMath::Abs(double(Progress) - double(Binding.HoldProgress)) <= 1e-8)
	{
		return;
	}
	Binding.HoldProgress = Progress;
	ReceiveOnHoldProgressChanged(Progress);
}

void UVessaUIActionBarEntry::SetBinding(const FVessaUIActionBinding& InBinding)
{
	Binding = InBinding;
	if (UVessaText* Label = LabelText.Get(); IsValid(Label))
	{
		Label->SetText(Binding.DisplayName);
	}
	// The typed soft reference hands back only a 2D texture; anything else counts as no icon.
	UTexture2D* Icon = nullptr;
	if (!Binding.Icon.IsNull())
	{
		Icon = Binding.Icon.Get();
		if (!Icon)
		{
			// Get gives null while the texture is not loaded; this call then blocks until it is.
			Icon = Binding.Icon.LoadSynchronous();
		}
	}
	if (UVessaImage* Image = IconImage.Get(); IsValid(Image))
	{
		if (Icon)
		{
			Image->SetBrush_Texture(Icon);
		}
		if (UVessaWidget* ImageWidget = Image->GetWidget())
		{
			ImageWidget->SetVisibility(Icon ? EVessaWidgetVisibility::Visible : EVessaWidgetVisibility::Collapsed);
		}
	}
	if (UVessaText* Key = KeyText.Get(); IsValid(Key))
	{
		Key->SetText(Binding.Key.GetDisplayName(true));
		if (UVessaWidget* KeyWidget = Key->GetWidget())
		{
			// The key text stands in for the icon, so exactly one of the two is made visible.
			KeyWidget->SetVisibility(Icon ? EVessaWidgetVisibility::Collapsed : EVessaWidgetVisibility::Visible);
		}
	}
	ReceiveOnBindingChanged(Binding);
}
