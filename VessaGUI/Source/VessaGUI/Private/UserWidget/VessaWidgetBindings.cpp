/*
 * Resolves the property, event and each bindings declared on a user widget's class and keeps the
 * bound values up to date. SetUpBindings builds the ResolvedBindings and EachAdapters lists,
 * evaluates the property records once, then registers for polling and starts the watchers. Later
 * changes lead to an index into one of those lists: EvaluateBindingRecord runs the bound function
 * and writes its result to the target, and RefreshEachAdapter refreshes one adapter, so positions
 * must stay fixed between set-ups. Field listeners live in FieldListeners, and a dump logs how the
 * records are kept current.
 */
#include "UserWidget/VessaWidgetBindings.h"
#include "Core/VessaGUIConsoleVariables.h"
#include "Core/VessaGUILog.h"
#include "Core/VessaUIBehaviour.h"
#include "Core/VessaUIManagerWorldSubsystem.h"
#include "Engine/World.h"
#include "Event/VessaUIEventDelegate.h"
#include "Library/VessaFieldPathObserver.h"
#include "UObject/UObjectIterator.h"
#include "UObject/UnrealType.h"
#include "UserWidget/VessaBindingValues.h"
#include "UserWidget/VessaUIForAdapter.h"
#include "UserWidget/VessaUserWidget.h"

using UE::FieldNotification::FFieldId;

// Owning pointers to a holder made by Create end here, so it is released by the matching Destroy
// rather than by a plain delete.
void FVessaFieldPathWatcherDeleter::operator()(FVessaFieldPathObserverHolder* Holder) const
{
	FVessaFieldPathObserverHolder::Destroy(Holder);
}

namespace
{
// Null for an empty name, an unknown property or an object that is no widget. A destroyed widget
// is not filtered out, so callers test the result with IsValid where it matters.
UVessaWidget* WidgetMember(const UObject* Object, FName Name)
{
	if (Name.IsNone())
	{
		return nullptr;
	}
	const FObjectPropertyBase* Property = FindFProperty<FObjectPropertyBase>(Object->GetClass(), Name);
	return Property ? Cast<UVessaWidget>(Property->GetObjectPropertyValue_InContainer(Object)) : nullptr;
}
}

namespace VessaUI::BindingValues
{
FProperty* FirstParameterOf(const UFunction* Function)
{
	const TArray<FProperty*>& Properties = Function->GetPropertyLink();
	if (Properties.Num() == 0)
	{
		return nullptr;
	}
	FProperty* First = Properties[0];
	// A function's locals sit in the same list after its parameters, so with no parameters the
	// first entry may be a local; the flag test rejects that and a return value.
	return First->HasAnyPropertyFlags(CPF_Parm) && !First->HasAnyPropertyFlags(CPF_ReturnParm) ? First : nullptr;
}

// Returns true if a value was written, which the caller takes as the cue to broadcast. Equality is
// tested only between like types, since Identical reads both sides as the property's own type;
// with differing types the value is converted and written each time.
bool WriteBoundValue(const FProperty* Source, const void* Value, const FProperty* Property, UObject* Target)
{
	const bool bSameType = VessaUI::IsSamePropertyType(Source, Property);
	if (!Property->HasSetterOrGetter())
	{
		void* Destination = Property->ContainerPtrToValuePtr<void>(Target);
		if (bSameType && Property->Identical(Destination, Value, 0))
		{
			return false;
		}
		return VessaUI::ConvertPropertyValue(Source, Value, Property, Destination);
	}
	FValueBlock Current(Property);
	Property->GetValue_InContainer(Target, Current.Get());
	if (bSameType && Property->Identical(Current.Get(), Value, 0))
	{
		return false;
	}
	FValueBlock Converted(Property);
	// Converted in a separate block, so a failed conversion does not reach the setter.
	if (!VessaUI::ConvertPropertyValue(Source, Value, Property, Converted.Get()))
	{
		return false;
	}
	Property->SetValue_InContainer(Target, Converted.Get());
	return true;
}
}

using namespace VessaUI::BindingValues;

// Set-up ------------------------------------------------------------------------------------------

UObject* UVessaUserWidget::FindBindingTarget(FName WidgetName, EVessaWidgetBindingTarget Target, int32 BehaviourIndex) const
{
	UVessaWidget* Member = WidgetMember(this, WidgetName);
	if (!Member)
	{
		return nullptr;
	}
	if (Target == EVessaWidgetBindingTarget::Behaviour)
	{
		// A recorded snapshot has the last word: a failed check gives null and does not fall back
		// to the lookup below. With three recorded components only indices 0 to 2 can match.
		if (const FBehaviourTargets* Recorded = BehaviourTargets.Find(WidgetName))
		{
			// The snapshot holds the components in the order the indices were compiled against;
			// one that moved or left since is no target any more.
			if (Recorded->Widget.Get() != Member || !IsValid(Member) || BehaviourIndex < 0 || BehaviourIndex >= Recorded->Components.Num())
			{
				return nullptr;
			}
			UVessaUIBehaviour* Component = Recorded->Components[BehaviourIndex].Get();
			if (!IsValid(Component) || Component->GetOuter() != Member || !Member->GetAllComponents().Contains(Component))
			{
				return nullptr;
			}
			return Component;
		}
	}
	return VessaUI::ResolveBindingTarget(Member, Target, BehaviourIndex);
}

void UVessaUserWidget::SetUpBindings()
{
	SetUpPropertyBindings();
	SetUpEventBindings();
	SetUpEachBindings();
	// Evaluates each record once by hand. A Constant record has no watcher, so this pass is what
	// gives its target a value.
	for (int32 Index = 0; Index < ResolvedBindings.Num(); ++Index)
	{
		EvaluateBindingRecord(Index);
	}
	if (PolledBindingCount > 0)
	{
		if (UVessaUIManagerWorldSubsystem* Manager = UVessaUIManagerWorldSubsystem::GetForObject(this))
		{
			Manager->AddBindingPollWidget(this);
		}
	}
	// Activated last, once the paths are all added and the first values have been written.
	if (DependencyWatcher)
	{
		DependencyWatcher->Activate();
	}
	if (SourceWatcher)
	{
		SourceWatcher->Activate();
	}
}

void UVessaUserWidget::SetUpPropertyBindings()
{
	// The watcher reports positions in ResolvedBindings, so it goes before the list is emptied.
	DependencyWatcher.reset();
	ResolvedBindings.Reset();
	PolledBindingCount = 0;
	TArray<FVessaWidgetPropertyBinding> Bindings;
	VessaUI::CollectPropertyBindings(GetClass(), Bindings);
	if (Bindings.Num() == 0)
	{
		return;
	}
	const int32 ForcePoll = CVarVessaUIBindingForcePoll.GetValueOnGameThread();
	TSet<int32> SubscribedFields;
	for (int32 BindingIndex = 0; BindingIndex < Bindings.Num(); ++BindingIndex)
	{
		const FVessaWidgetPropertyBinding& Binding = Bindings[BindingIndex];
		UObject* Target = FindBindingTarget(Binding.WidgetName, Binding.Target, Binding.BehaviourIndex);
		if (!IsValid(Target))
		{
			continue;
		}
		UFunction* Function = FindFunction(Binding.FunctionName);
		UFunction* Setter = Binding.SetterName.IsNone() ? nullptr : Target->FindFunction(Binding.SetterName);
		// Without a setter name the property is written directly, and only on a user widget; a
		// binding to any other target needs a setter.
		FProperty* Property = Binding.SetterName.IsNone() && Target->IsA<UVessaUserWidget>()
			? Target->GetClass()->FindPropertyByName(Binding.PropertyName)
			: nullptr;
		if (!Function || (!Setter && !Property))
		{
			continue;
		}
		// Counts resolved records, not declared bindings: if binding 1 of 0, 1 and 2 has no
		// target, binding 2 becomes record 1. Watchers use this index, while BindingIndex leads
		// back to the declaration.
		const int32 RecordIndex = ResolvedBindings.Num();
		FVessaResolvedPropertyBinding& Record = ResolvedBindings.AddDefaulted_GetRef();
		Record.Target = Target;
		Record.Function = Function;
		Record.Setter = Setter;
		Record.Property = Property;
		Record.BindingIndex = BindingIndex;
		Record.Mode = EVessaBindingUpdateMode::Legacy;
		if (Binding.bDependenciesRecorded)
		{
			Record.Dependencies = Binding.Dependencies;
			Record.bIncomplete = !Binding.bDependenciesComplete;
			// One path that cannot be followed is enough to make the whole binding polled, because
			// changes along it would go unseen.
			bool bValid = Binding.bDependenciesComplete;
			for (const FVessaWidgetBindingPath& Path : Binding.Dependencies)
			{
				FString Error;
				if (!bValid || !VessaValidateBindingPath(GetClass(), Path.Segments, Error))
				{
					bValid = false;
					break;
				}
			}
			// Overrides every other outcome for recorded dependencies, even Constant. bForced is
			// kept so the dump can give this reason.
			if (ForcePoll != 0)
			{
				Record.Mode = EVessaBindingUpdateMode::Polled;
				Record.bForced = true;
				++PolledBindingCount;
			}
			else if (Record.bIncomplete || Binding.Dependencies.Num() > 0)
			{
				// An incomplete binding arrives here even without paths; bValid began false for
				// it, so it is polled. A complete one without paths has nothing to follow and
				// becomes Constant.
				if (bValid)
				{
					Record.Mode = EVessaBindingUpdateMode::Subscribed;
					if (!DependencyWatcher)
					{
						DependencyWatcher.reset(FVessaFieldPathObserverHolder::Create());
						TWeakObjectPtr<UVessaUserWidget> WeakThis(this);
						TFunction<void(int32)> Report = [WeakThis](int32 Index) {
							if (UVessaUserWidget* Widget = WeakThis.Get())
							{
								Widget->EvaluateBindingRecord(Index);
							}
						};
						DependencyWatcher->Configure(this, this, Report);
					}
					for (const FVessaWidgetBindingPath& Path : Binding.Dependencies)
					{
						// All paths of a binding share its record index, so a change on any of
						// them evaluates the whole binding again.
						DependencyWatcher->AddPath(Path.Segments, RecordIndex);
					}
				}
				else
				{
					Record.Mode = EVessaBindingUpdateMode::Polled;
					++PolledBindingCount;
				}
			}
			else
			{
				Record.Mode = EVessaBindingUpdateMode::Constant;
			}
			continue;
		}
		const FName FieldName = Binding.NotifyField.IsNone() ? Binding.FunctionName : Binding.NotifyField;
		const FFieldId Field = GetFieldNotificationDescriptor().GetField(GetClass(), FieldName);
		if (!Field.IsValid())
		{
			// The mode stays Legacy, but the count makes SetUpBindings register this widget for
			// polling.
			++PolledBindingCount;
			continue;
		}
		Record.LegacyField = Field;
		// One listener per field suffices, as the handler goes through all records. Two bindings
		// on one field would otherwise be evaluated twice each per change.
		if (!SubscribedFields.Contains(Field.GetIndex()))
		{
			SubscribedFields.Add(Field.GetIndex());
			AddFieldValueChangedDelegate(Field, FFieldValueChangedDelegate::CreateWeakLambda(this, [this](UObject*, FFieldId Changed) {
				HandleLegacyFieldChanged(Changed);
			}));
		}
	}
}

void UVessaUserWidget::HandleLegacyFieldChanged(FFieldId Field)
{
	for (int32 Index = 0; Index < ResolvedBindings.Num(); ++Index)
	{
		if (ResolvedBindings[Index].LegacyField.IsValid() && ResolvedBindings[Index].LegacyField == Field)
		{
			EvaluateBindingRecord(Index);
		}
	}
}

void UVessaUserWidget::SetUpEventBindings()
{
	TArray<FVessaWidgetEventBinding> Bindings;
	VessaUI::CollectEventBindings(GetClass(), Bindings);
	for (const FVessaWidgetEventBinding& Binding : Bindings)
	{
		UObject* Target = FindBindingTarget(Binding.WidgetName, Binding.Target, Binding.BehaviourIndex);
		if (!IsValid(Target) || !FindFunction(Binding.FunctionName))
		{
			continue;
		}
		FProperty* Event = Target->GetClass()->FindPropertyByName(Binding.EventName);
		if (const FStructProperty* Struct = CastField<FStructProperty>(Event))
		{
			if (Struct->Struct == FVessaUIEventDelegate::StaticStruct())
			{
				Struct->ContainerPtrToValuePtr<FVessaUIEventDelegate>(Target)->AddTarget(this, Binding.FunctionName);
			}
		}
		else if (const FDelegateProperty* Single = CastField<FDelegateProperty>(Event))
		{
			// A single-cast delegate holds one function, so this replaces what was bound before;
			// the multicast case below adds to its list.
			Single->ContainerPtrToValuePtr<FScriptDelegate>(Target)->BindUFunction(this, Binding.FunctionName);
		}
		else if (const FMulticastDelegateProperty* Multi = CastField<FMulticastDelegateProperty>(Event))
		{
			FScriptDelegate Delegate;
			Delegate.BindUFunction(this, Binding.FunctionName);
			Multi->ContainerPtrToValuePtr<FMulticastScriptDelegate>(Target)->Add(Delegate);
		}
	}
}

void UVessaUserWidget::SetUpEachBindings()
{
	for (UObject* Adapter : EachAdapters)
	{
		UVessaUIForAdapter* ForAdapter = Cast<UVessaUIForAdapter>(Adapter);
		// Only adapters owned by this widget are reset; one that belongs to another widget is
		// merely dropped from the list.
		if (IsValid(ForAdapter) && ForAdapter->GetOwner() == this)
		{
			ForAdapter->Reset();
		}
	}
	EachAdapters.Reset();
	SourceWatcher.reset();
	TArray<FVessaWidgetEachBinding> Bindings;
	VessaUI::CollectEachBindings(GetClass(), Bindings);
	if (Bindings.Num() == 0)
	{
		return;
	}
	FVessaUIAdapterHost* AdapterHost = VessaUI::GetAdapterHost();
	const UWorld* World = GetWorld();
	TSet<int32> SubscribedFields;
	for (const FVessaWidgetEachBinding& Binding : Bindings)
	{
		UVessaWidget* HostWidget = WidgetMember(this, Binding.HostWidgetName);
		UVessaWidget* TemplateWidget = WidgetMember(this, Binding.TemplateWidgetName);
		UObject* Adapter = nullptr;
		if (Binding.bInPanel)
		{
			if (IsValid(TemplateWidget) && TemplateWidget->GetParent() && World && World->IsGameWorld())
			{
				UVessaUIForAdapter* ForAdapter = NewObject<UVessaUIForAdapter>(this);
				ForAdapter->Initialize(this, Binding, HostWidget, TemplateWidget);
				Adapter = ForAdapter;
			}
		}
		else if (AdapterHost && AdapterHost->AcceptsHost(HostWidget) && IsValid(TemplateWidget))
		{
			UVessaWidget* Content = nullptr;
			if (!Binding.ContentWidgetName.IsNone())
			{
				Content = WidgetMember(this, Binding.ContentWidgetName);
				if (!IsValid(Content))
				{
					UVessaWidget* TemplateParent = TemplateWidget->GetParent();
					// Used when a content widget is named but not live: the template's parent
					// serves, unless that is the host itself, in which case Content is null.
					Content = TemplateParent != HostWidget ? TemplateParent : nullptr;
				}
			}
			Adapter = AdapterHost->CreateAdapter(this, Binding, HostWidget, TemplateWidget, Content);
		}
		if (!Adapter)
		{
			continue;
		}
		// Bindings without an adapter were skipped above, so this is a position in EachAdapters,
		// not in the declared list.
		const int32 AdapterIndex = EachAdapters.Add(Adapter);
		if (Binding.SourcePath.Num() == 0)
		{
			// A function source has no field to listen to; its adapter is refreshed through
			// RefreshEachBindings.
			if (Binding.bSourceIsFunction)
			{
				continue;
			}
			const FFieldId Field = GetFieldNotificationDescriptor().GetField(GetClass(), Binding.SourceName);
			if (Field.IsValid() && !SubscribedFields.Contains(Field.GetIndex()))
			{
				SubscribedFields.Add(Field.GetIndex());
				AddFieldValueChangedDelegate(Field, FFieldValueChangedDelegate::CreateWeakLambda(this, [this](UObject*, FFieldId Changed) {
					HandleEachSourceFieldChanged(Changed);
				}));
			}
			continue;
		}
		// The longest prefix whose every hop announces its changes: deeper hops that cannot
		// announce are read again whenever a watched one changes.
		for (int32 Length = Binding.SourcePath.Num(); Length > 0; --Length)
		{
			// For a path Hero, Bag, Items where only Items cannot announce, length 3 fails and
			// Hero, Bag is watched. If even length 1 fails, no path is added for this adapter.
			TArray<FName> Prefix(Binding.SourcePath.GetData(), Length);
			FString Error;
			if (!VessaValidateBindingPath(GetClass(), Prefix, Error))
			{
				continue;
			}
			if (!SourceWatcher)
			{
				SourceWatcher.reset(FVessaFieldPathObserverHolder::Create());
				TWeakObjectPtr<UVessaUserWidget> WeakThis(this);
				TFunction<void(int32)> Report = [WeakThis](int32 Index) {
					if (UVessaUserWidget* Widget = WeakThis.Get())
					{
						Widget->RefreshEachAdapter(Index);
					}
				};
				SourceWatcher->Configure(this, this, Report);
			}
			SourceWatcher->AddPath(Prefix, AdapterIndex);
			break;
		}
	}
}

void UVessaUserWidget::HandleEachSourceFieldChanged(FFieldId Field)
{
	FVessaUIAdapterHost* AdapterHost = VessaUI::GetAdapterHost();
	// Works on a copy, since a refresh may run code that changes EachAdapters; RefreshEachAdapter
	// checks the index against the live list.
	const TArray<TObjectPtr<UObject>> Adapters = EachAdapters;
	for (int32 Index = 0; Index < Adapters.Num(); ++Index)
	{
		UObject* Adapter = Adapters[Index];
		const FVessaWidgetEachBinding* Binding = nullptr;
		if (const UVessaUIForAdapter* ForAdapter = Cast<UVessaUIForAdapter>(Adapter))
		{
			Binding = &ForAdapter->GetBinding();
		}
		else if (AdapterHost && IsValid(Adapter))
		{
			Binding = AdapterHost->GetAdapterBinding(Adapter);
		}
		// Sources with a path are served by SourceWatcher, so only single-field ones are matched
		// here.
		if (Binding && Binding->SourcePath.Num() == 0 && !Binding->bSourceIsFunction && Binding->SourceName == Field.GetName())
		{
			RefreshEachAdapter(Index);
		}
	}
}

void UVessaUserWidget::RefreshEachAdapter(int32 Index)
{
	if (!EachAdapters.IsValidIndex(Index) || !IsValid(EachAdapters[Index]))
	{
		return;
	}
	UObject* Adapter = EachAdapters[Index];
	if (UVessaUIForAdapter* ForAdapter = Cast<UVessaUIForAdapter>(Adapter))
	{
		ForAdapter->Refresh();
	}
	else if (FVessaUIAdapterHost* AdapterHost = VessaUI::GetAdapterHost())
	{
		AdapterHost->RefreshAdapter(Adapter);
	}
}

// Evaluation --------------------------------------------------------------------------------------

void UVessaUserWidget::EvaluateBindingRecord(int32 Index)
{
	// A request for a record already being evaluated is dropped, not queued.
	if (!ResolvedBindings.IsValidIndex(Index) || ResolvedBindings[Index].bEvaluating)
	{
		return;
	}
	{
		const FVessaResolvedPropertyBinding& Record = ResolvedBindings[Index];
		if (Record.Mode != EVessaBindingUpdateMode::Legacy)
		{
			for (const FVessaWidgetBindingPath& Path : Record.Dependencies)
			{
				// When a recorded path does not resolve, the function is not run and the target
				// keeps its last value.
				if (!IsPropertyPathResolvable(this, Path.Segments))
				{
					return;
				}
			}
		}
	}
	// The function and setter run script code that may announce the very fields this record
	// follows; the mark cuts that loop. Indices stay put: the list is only rebuilt at set-up.
	struct FEvaluatingMark
	{
		TArray<FVessaResolvedPropertyBinding>& Records;
		int32 Index;
		// Being a destructor, it clears the mark on each early return below as well.
		~FEvaluatingMark()
		{
			if (Records.IsValidIndex(Index))
			{
				Records[Index].bEvaluating = false;
			}
		}
	} Mark{ResolvedBindings, Index};
	ResolvedBindings[Index].bEvaluating = true;
	// Copied to locals, so no reference into the array is held while script code runs.
	UObject* Target = ResolvedBindings[Index].Target.Get();
	UFunction* Function = ResolvedBindings[Index].Function;
	UFunction* Setter = ResolvedBindings[Index].Setter;
	FProperty* Property = ResolvedBindings[Index].Property;
	if (!IsValid(Target) || !Function || (!Setter && !Property))
	{
		return;
	}
	FValueBlock Parms(Function);
	ProcessEvent(Function, Parms.Get());
	const FProperty* Result = Function->GetReturnProperty();
	if (!Result)
	{
		return;
	}
	const void* Value = Result->ContainerPtrToValuePtr<void>(Parms.Get());
	if (Setter)
	{
		const FProperty* Parameter = FirstParameterOf(Setter);
		if (!Parameter)
		{
			return;
		}
		FValueBlock SetterParms(Setter);
		// Target is tested again because the bound function may have destroyed it.
		if (VessaUI::ConvertPropertyValue(Result, Value, Parameter, Parameter->ContainerPtrToValuePtr<void>(SetterParms.Get())) && IsValid(Target))
		{
			Target->ProcessEvent(Setter, SetterParms.Get());
		}
		return;
	}
	// A false result means the value was equal or did not convert. Leaving out the broadcast then
	// keeps an unchanged value from setting off further bindings.
	if (!IsValid(Target) || !WriteBoundValue(Result, Value, Property, Target))
	{
		return;
	}
	if (UVessaUserWidget* TargetWidget = Cast<UVessaUserWidget>(Target))
	{
		// Lets bindings that read this property on the target follow the change. The setter branch
		// above broadcasts nothing itself.
		TargetWidget->BroadcastFieldValueChangedByName(Property->GetFName());
	}
}

// Goes through all records whatever their mode, so Constant and subscribed ones are recomputed as
// well.
void UVessaUserWidget::EvaluatePropertyBindings()
{
	for (int32 Index = 0; Index < ResolvedBindings.Num(); ++Index)
	{
		EvaluateBindingRecord(Index);
	}
}

void UVessaUserWidget::EvaluatePolledBindings()
{
	for (int32 Index = 0; Index < ResolvedBindings.Num(); ++Index)
	{
		if (ResolvedBindings[Index].IsPolledEachFrame())
		{
			EvaluateBindingRecord(Index);
		}
	}
}

void UVessaUserWidget::RefreshEachBindings()
{
	FVessaUIAdapterHost* AdapterHost = VessaUI::GetAdapterHost();
	const TArray<TObjectPtr<UObject>> Adapters = EachAdapters;
	for (UObject* Adapter : Adapters)
	{
		if (UVessaUIForAdapter* ForAdapter = Cast<UVessaUIForAdapter>(Adapter))
		{
			ForAdapter->Refresh();
		}
		else if (AdapterHost && IsValid(Adapter))
		{
			AdapterHost->RefreshAdapter(Adapter);
		}
	}
}

// Field notification ------------------------------------------------------------------------------

FDelegateHandle UVessaUserWidget::AddFieldValueChangedDelegate(FFieldId InFieldId, FFieldValueChangedDelegate InNewDelegate)
{
	return FieldListeners.Add(this, InFieldId, std::move(InNewDelegate));
}

bool UVessaUserWidget::RemoveFieldValueChangedDelegate(FFieldId InFieldId, FDelegateHandle InHandle)
{
	return FieldListeners.Remove(InFieldId, InHandle);
}

int32 UVessaUserWidget::RemoveAllFieldValueChangedDelegates(FFieldId InFieldId, const void* InUserObject)
{
	return FieldListeners.RemoveAll(this, InFieldId, InUserObject);
}

int32 UVessaUserWidget::RemoveAllFieldValueChangedDelegates(const void* InUserObject)
{
	return FieldListeners.RemoveAll(this, InUserObject);
}

const UE::FieldNotification::IClassDescriptor& UVessaUserWidget::GetFieldNotificationDescriptor() const
{
	// One descriptor serves all classes, so lookups pass the class along, as in
	// GetField(GetClass(), FieldName).
	return UE::FieldNotification::FReflectedClassDescriptor::Get();
}

void UVessaUserWidget::BroadcastFieldValueChanged(FFieldId InFieldId)
{
	FieldListeners.Broadcast(this, InFieldId);
}

void UVessaUserWidget::BroadcastFieldValueChangedByName(FName FieldName)
{
	FieldListeners.BroadcastByName(this, FieldName);
}

void UVessaUserWidget::K2_AddFieldValueChangedDelegate(FFieldNotificationId FieldId, FVessaFieldValueChangedDynamicDelegate Delegate)
{
	FieldListeners.AddScriptListener(this, FieldId, Delegate);
}

void UVessaUserWidget::K2_RemoveFieldValueChangedDelegate(FFieldNotificationId FieldId, FVessaFieldValueChangedDynamicDelegate Delegate)
{
	FieldListeners.RemoveScriptListener(this, FieldId, Delegate);
}

void UVessaUserWidget::K2_BroadcastFieldValueChanged(FFieldNotificationId FieldId)
{
	// Only the name in the id is used, so this takes the same route as
	// BroadcastFieldValueChangedByName.
	FieldListeners.BroadcastByName(this, FieldId.GetFieldName());
}

// Dump --------------------------------------------------------------------------------------------

namespace VessaUI
{
namespace
{
const TCHAR* ModeName(EVessaBindingUpdateMode Mode)
{
	switch (Mode)
	{
	case EVessaBindingUpdateMode::Subscribed:
		return TEXT("subscribed");
	case EVessaBindingUpdateMode::Polled:
		return TEXT("polled");
	case EVessaBindingUpdateMode::Constant:
		return TEXT("constant");
	default:
		return TEXT("legacy");
	}
}

// A forced binding can be incomplete too, so the forced reason comes first. The paths are then
// validated afresh and the first error is the answer; the last text is left for when none fails
// now.
FString PolledReason(const UVessaUserWidget& Widget, const FVessaResolvedPropertyBinding& Record)
{
	if (Record.bForced)
	{
		return TEXT("VessaUI.Binding.ForcePoll was on when it resolved");
	}
	if (Record.bIncomplete)
	{
		return TEXT("the expression reads more than its member paths (a call with arguments)");
	}
	for (const FVessaWidgetBindingPath& Path : Record.Dependencies)
	{
		FString Error;
		if (!VessaValidateBindingPath(Widget.GetClass(), Path.Segments, Error))
		{
			return Error;
		}
	}
	return TEXT("no hop is unannounced any more; it resolved against an older class");
}
}

void DumpPropertyBindings()
{
	int32 Widgets = 0;
	for (TObjectIterator<UVessaUserWidget> It; It; ++It)
	{
		const UVessaUserWidget* Widget = *It;
		// Class defaults and archetypes are templates, not widgets in use.
		if (!IsValid(Widget) || Widget->HasAnyFlags(RF_ClassDefaultObject | RF_ArchetypeObject))
		{
			continue;
		}
		const TArray<FVessaResolvedPropertyBinding>& Records = Widget->GetResolvedPropertyBindings();
		if (Records.Num() == 0)
		{
			continue;
		}
		++Widgets;
		int32 Counts[4] = {0, 0, 0, 0};
		for (const FVessaResolvedPropertyBinding& Record : Records)
		{
			// The mask keeps the index within the four counters. The log line reads slot 1 as
			// subscribed, 2 as polled, 3 as constant and 0 as legacy, so the enum's numbers must
			// stay in step with it.
			++Counts[static_cast<uint8>(Record.Mode) & 3];
		}
		UE_LOG(LogVessaGUI, Display, TEXT("%s (%s): %d property bindings: %d %s, %d %s, %d %s, %d %s"), *Widget->GetPathName(),
			*Widget->GetClass()->GetName(), Records.Num(), Counts[1], ModeName(EVessaBindingUpdateMode::Subscribed), Counts[2],
			ModeName(EVessaBindingUpdateMode::Polled), Counts[3], ModeName(EVessaBindingUpdateMode::Constant), Counts[0],
			ModeName(EVessaBindingUpdateMode::Legacy));
		TArray<FVessaWidgetPropertyBinding> Declared;
		CollectPropertyBindings(Widget->GetClass(), Declared);
		for (const FVessaResolvedPropertyBinding& Record : Records)
		{
			// Legacy records are left out of this list, even those that set-up counted as polled.
			if (Record.Mode != EVessaBindingUpdateMode::Polled)
			{
				continue;
			}
			// The declarations are collected now, not at set-up, so the stored index may no longer
			// fit; the label then falls back to a fixed text.
			const FString Label = Declared.IsValidIndex(Record.BindingIndex)
				? FString::Printf(TEXT("%s.%s"), *Declared[Record.BindingIndex].WidgetName.ToString(), *Declared[Record.BindingIndex].PropertyName.ToString())
				: FString(TEXT("(binding)"));
			UE_LOG(LogVessaGUI, Display, TEXT("%s: %s"), *Label, *PolledReason(*Widget, Record));
		}
	}
	UE_LOG(LogVessaGUI, Display, TEXT("VessaUI.Binding.Dump: %d user widgets with property bindings."), Widgets);
}
}
