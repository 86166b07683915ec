/*
 * Connects Sequencer tracks to UI widgets through two kinds of sequence. UVessaWidgetAnimation
 * stores, for each binding id, direct pointers together with name paths, and picks between them by
 * whether playback supplies a widget as context. UVessaUISequence stores custom binding objects
 * instead, which remember a presenter actor and a path below its loaded widget, and find the
 * widget again on each resolve. Both rely on the same path helpers, which match display names
 * level by level and fall back to a search for a unique name. The pointers in an animation act as
 * a cache over the paths, so they may be cleared and found again, even from const methods.
 */
#include "Animation/VessaWidgetAnimation.h"
#include "Animation/VessaUISequence.h"
#include "Animation/VessaUIWidgetBinding.h"

#include "Core/VessaWidget.h"
#include "Core/VessaWidgetPresenterComponentBase.h"
#include "UObject/ObjectDuplication.h"
#include "UObject/UObjectIterator.h"
#include "UserWidget/VessaUserWidget.h"
#include "UserWidget/VessaWidgetTree.h"

namespace VessaUI
{
// Folds only the letters A to Z, so "Button" equals "BUTTON" while accented letters must match
// exactly. The length check comes first because the loop indexes B with A's length.
bool NamesEqual(const FString& A, const FString& B)
{
	if (A.Len() != B.Len())
	{
		return false;
	}
	for (int32 Index = 0; Index < A.Len(); ++Index)
	{
		TCHAR X = A[Index];
		TCHAR Y = B[Index];
		if (X >= 'A' && X <= 'Z') X = static_cast<TCHAR>(X - 'A' + 'a');
		if (Y >= 'A' && Y <= 'Z') Y = static_cast<TCHAR>(Y - 'A' + 'a');
		if (X != Y)
		{
			return false;
		}
	}
	return true;
}

// Climbs from Widget to Root collecting display names, then joins them in reverse. For Root >
// Panel > Button the names are gathered as Button, Panel and come out as "Panel/Button"; Root's
// own name is left out. Root itself gives "/", and a null argument or a Root that is not an
// ancestor gives an empty string, so empty means "no path" here, not "the root".
FString GetWidgetRelativePath(const UVessaWidget* Widget, const UVessaWidget* Root)
{
	if (!Widget || !Root)
	{
		return FString();
	}
	if (Widget == Root)
	{
		return TEXT("/");
	}
	TArray<FString> Names;
	for (const UVessaWidget* Current = Widget; Current; Current = Current->GetParent())
	{
		if (Current == Root)
		{
			FString Path;
			for (int32 Index = Names.Num() - 1; Index >= 0; --Index)
			{
				Path += Names[Index];
				if (Index > 0)
				{
					Path += TEXT("/");
				}
			}
			return Path;
		}
		Names.Add(Current->GetDisplayName());
	}
	return FString();
}

namespace
{
// Cuts the path at each slash. With bKeepEmpty, "A//B" gives "A", "", "B" and an empty path gives
// one empty segment; without it they give "A", "B" and nothing.
void SplitPath(const FString& Path, bool bKeepEmpty, TArray<FString>& Out)
{
	int32 Start = 0;
	// Runs one step past the last character so that the final segment, which has no slash after
	// it, is added too.
	for (int32 Index = 0; Index <= Path.Len(); ++Index)
	{
		if (Index == Path.Len() || Path[Index] == TEXT('/'))
		{
			FString Segment = Path.Mid(Start, Index - Start);
			if (bKeepEmpty || !Segment.IsEmpty())
			{
				Out.Add(Segment);
			}
			Start = Index + 1;
		}
	}
}

// Depth first, parent before children; a dead widget hides its subtree.
void CollectByName(UVessaWidget* Widget, const FString& Name, TArray<UVessaWidget*>& Out)
{
	if (!IsValid(Widget))
	{
		return;
	}
	if (NamesEqual(Widget->GetDisplayName(), Name))
	{
		Out.Add(Widget);
	}
	for (UVessaWidget* Child : Widget->GetChildren())
	{
		CollectByName(Child, Name, Out);
	}
}

// Follows the segments down from Root, taking the first live child whose name matches at each
// level. An empty segment list returns Root. At the first missing level the rest of the path is
// dropped and only its last name counts: if "Panel/Button" fails because Button now sits under
// Footer, the sole Button below Root is returned, but two Buttons give null rather than a guess.
UVessaWidget* Walk(UVessaWidget* Root, const TArray<FString>& Segments, bool bFallbackMayYieldRoot)
{
	UVessaWidget* Current = Root;
	for (const FString& Segment : Segments)
	{
		UVessaWidget* Next = nullptr;
		for (UVessaWidget* Child : Current->GetChildren())
		{
			if (IsValid(Child) && NamesEqual(Child->GetDisplayName(), Segment))
			{
				Next = Child;
				break;
			}
		}
		if (!Next)
		{
			// The exact path failed: a widget that moved still resolves when its name is unique
			// below the root (the root counted).
			const FString& Last = Segments.Last();
			// A path with a trailing slash, kept with its empty segments, ends in an empty name.
			// Searching for that would match a widget that merely has no display name.
			if (Last.IsEmpty())
			{
				return nullptr;
			}
			TArray<UVessaWidget*> Matches;
			CollectByName(Root, Last, Matches);
			// Root is part of the count even when it may not be the result, so a root and one
			// descendant sharing the name make two matches and the lookup fails.
			if (Matches.Num() != 1 || (!bFallbackMayYieldRoot && Matches[0] == Root))
			{
				return nullptr;
			}
			return Matches[0];
		}
		Current = Next;
	}
	return Current;
}
}

// Here an empty path means no widget and "/" means Root, matching what GetWidgetRelativePath
// writes. Empty segments are kept as names to match, so "/Button" is not the same path as
// "Button".
UVessaWidget* FindWidgetByAnimationPath(UVessaWidget* Root, const FString& Path)
{
	if (!IsValid(Root) || Path.IsEmpty())
	{
		return nullptr;
	}
	if (Path == TEXT("/"))
	{
		return Root;
	}
	TArray<FString> Segments;
	SplitPath(Path, true, Segments);
	return Walk(Root, Segments, false);
}

// Unlike the animation variant, empty segments are dropped: an empty path and "/" both give Root,
// and "/Panel//Button" reads as "Panel/Button". The name fallback may also return Root itself.
UVessaWidget* FindWidgetByBindingPath(UVessaWidget* Root, const FString& Path)
{
	if (!IsValid(Root))
	{
		return nullptr;
	}
	TArray<FString> Segments;
	SplitPath(Path, false, Segments);
	if (Segments.Num() == 0)
	{
		return Root;
	}
	return Walk(Root, Segments, true);
}
}

namespace
{
UVessaWidget* NearestWidget(UObject* Object)
{
	if (!Object)
	{
		return nullptr;
	}
	if (UVessaWidget* Widget = Cast<UVessaWidget>(Object))
	{
		return Widget;
	}
	return Object->GetTypedOuter<UVessaWidget>();
}

// "<widget path>.<relative path>", found without loading.
UObject* FindBelowWidget(UVessaWidget* Widget, const FString& RelativePath)
{
	return StaticFindObject(UObject::StaticClass(), nullptr, *(Widget->GetPathName() + TEXT(".") + RelativePath));
}

// 3b: the cache while live, else from the saved helper widget; the cache is written either way.
UObject* ResolveWithoutContext(FVessaWidgetAnimationObjectReference& Reference)
{
	if (IsValid(Reference.Object))
	{
		return Reference.Object;
	}
	if (!IsValid(Reference.HelperWidget))
	{
		return nullptr;
	}
	// An empty relative path means the helper widget is itself the bound object. A failed lookup
	// stores null, so the next call searches again.
	Reference.Object = Reference.ObjectPathRelativeToWidget.IsEmpty()
		? static_cast<UObject*>(Reference.HelperWidget.Get())
		: FindBelowWidget(Reference.HelperWidget, Reference.ObjectPathRelativeToWidget);
	return Reference.Object;
}

// 3a: through the helper's path below the context; never cached.
UObject* ResolveAgainstContext(const FVessaWidgetAnimationObjectReference& Reference, UVessaWidget* Context)
{
	if (!IsValid(Context) || Reference.HelperWidgetPath.IsEmpty())
	{
		return nullptr;
	}
	// The result depends on Context, while a reference has a single Object slot; storing it there
	// would hand one context's object to calls made for another.
	UVessaWidget* Helper = VessaUI::FindWidgetByAnimationPath(Context, Reference.HelperWidgetPath);
	if (!IsValid(Helper))
	{
		return nullptr;
	}
	return Reference.ObjectPathRelativeToWidget.IsEmpty() ? static_cast<UObject*>(Helper) : FindBelowWidget(Helper, Reference.ObjectPathRelativeToWidget);
}
}

// BindingIds and References are parallel arrays in which equal indices belong together, and
// BindingIds decides the length. With two ids and three reference lists the third list is dropped;
// with three ids and two lists an empty list is added. Code that uses an index from Find on
// References calls this first, so that the index is valid in both.
void FVessaWidgetAnimationObjectReferenceMap::SyncLengths()
{
	if (References.Num() > BindingIds.Num())
	{
		References.SetNum(BindingIds.Num());
		References.Shrink();
	}
	while (References.Num() < BindingIds.Num())
	{
		References.AddDefaulted();
	}
}

UVessaWidgetAnimation::UVessaWidgetAnimation()
{
	// Makes Sequencer resolve a binding against the object from GetParentObject when there is one,
	// and against the playback context otherwise.
	bParentContextsAreSignificant = true;
	// The class default object gets no movie scene, which is why MovieScene is checked for null
	// before use.
	if (!HasAnyFlags(RF_ClassDefaultObject))
	{
		MovieScene = CreateDefaultSubobject<UMovieScene>(TEXT("MovieScene"));
		if (MovieScene)
		{
			MovieScene->SetFlags(RF_Transactional);
		}
	}
	DisplayNameString = GetName();
}

// Records an object as its nearest widget (the helper), the helper's path from the root and the
// object's path below the helper. The root is Context when that is a widget, else the helper
// itself, in which case the helper path is "/". Binding the same object twice under one id adds
// nothing.
void UVessaWidgetAnimation::BindPossessableObject(const FGuid& ObjectId, UObject& PossessedObject, UObject* Context)
{
	UVessaWidget* Root = NearestWidget(&PossessedObject);
	if (UVessaWidget* ContextWidget = Cast<UVessaWidget>(Context))
	{
		Root = ContextWidget;
	}
	if (!IsValid(Root) || !IsValid(&PossessedObject))
	{
		return;
	}
	UVessaWidget* Helper = NearestWidget(&PossessedObject);
	if (!Helper)
	{
		return;
	}
	// Stays empty when the object is a widget, which the resolvers read as "the helper itself".
	const FString Relative = Helper == &PossessedObject ? FString() : PossessedObject.GetPathName(Helper);
	// Comes out empty when the helper does not lie below Root; such a reference resolves only
	// through its stored pointers, not against a context.
	const FString HelperPath = VessaUI::GetWidgetRelativePath(Helper, Root);
	ObjectReferences.SyncLengths();
	int32 Index = ObjectReferences.Find(ObjectId);
	if (Index == INDEX_NONE)
	{
		Index = ObjectReferences.BindingIds.Add(ObjectId);
		ObjectReferences.References.AddDefaulted();
	}
	// Comparing resolved objects rather than paths also refreshes the cached pointer of each
	// reference it visits.
	for (FVessaWidgetAnimationObjectReference& Existing : ObjectReferences.References[Index].Array)
	{
		if (ResolveWithoutContext(Existing) == &PossessedObject)
		{
			return;
		}
	}
	FVessaWidgetAnimationObjectReference& Added = ObjectReferences.References[Index].Array.AddDefaulted_GetRef();
	Added.Object = &PossessedObject;
	Added.HelperWidget = Helper;
	Added.ObjectPathRelativeToWidget = Relative;
	Added.HelperWidgetPath = HelperPath;
}

// Accepts an object when its nearest widget is the playback context or lies below it, in the same
// world. A context that is not a widget therefore ends in false.
bool UVessaWidgetAnimation::CanPossessObject(UObject& Object, UObject* InPlaybackContext) const
{
	UVessaWidget* ContextWidget = Cast<UVessaWidget>(InPlaybackContext);
	UVessaWidget* Widget = NearestWidget(&Object);
	if (!InPlaybackContext || !Widget)
	{
		return false;
	}
	if (Widget->GetWorld() != InPlaybackContext->GetWorld())
	{
		return false;
	}
	return Widget == InPlaybackContext || (ContextWidget && Widget->IsChildOf(ContextWidget));
}

// Has two separate modes. A widget context resolves purely by paths below that widget, with no
// fall back to the stored pointers; without one, the stored pointers are used and refreshed.
// Objects that cannot be found are left out, so OutObjects may gain fewer entries than there are
// references.
void UVessaWidgetAnimation::LocateBoundObjects(const FGuid& ObjectId, const FMovieSceneBindingResolveContext& ResolveContext,
	const TSharedPtr<UE::MovieScene::FSharedPlaybackState>& SharedPlaybackState, TArray<UObject*>& OutObjects) const
{
	(void)SharedPlaybackState;
	// The method is const for its callers, but syncing the arrays and filling the pointer cache
	// write to the map.
	FVessaWidgetAnimationObjectReferenceMap& Map = const_cast<FVessaWidgetAnimationObjectReferenceMap&>(ObjectReferences);
	Map.SyncLengths();
	const int32 Index = Map.Find(ObjectId);
	if (Index == INDEX_NONE)
	{
		return;
	}
	if (UVessaWidget* Context = Cast<UVessaWidget>(ResolveContext.Context))
	{
		ResolveHelperPathsOnce(Context);
		for (const FVessaWidgetAnimationObjectReference& Reference : Map.References[Index].Array)
		{
			if (UObject* Found = ResolveAgainstContext(Reference, Context))
			{
				OutObjects.Add(Found);
			}
		}
		return;
	}
	for (FVessaWidgetAnimationObjectReference& Reference : Map.References[Index].Array)
	{
		if (UObject* Found = ResolveWithoutContext(Reference))
		{
			OutObjects.Add(Found);
		}
	}
}

UObject* UVessaWidgetAnimation::GetParentObject(UObject* Object) const
{
	if (!Object || Object->IsA<UVessaWidget>())
	{
		return nullptr;
	}
	return Object->GetTypedOuter<UVessaWidget>();
}

// Both arrays must be changed with the same call and index: RemoveAtSwap moves the last entry into
// the gap, so each id keeps its own list although the order changes.
void UVessaWidgetAnimation::UnbindPossessableObjects(const FGuid& ObjectId)
{
	ObjectReferences.SyncLengths();
	const int32 Index = ObjectReferences.Find(ObjectId);
	if (Index == INDEX_NONE)
	{
		return;
	}
	ObjectReferences.BindingIds.RemoveAtSwap(Index);
	ObjectReferences.References.RemoveAtSwap(Index);
}

void UVessaWidgetAnimation::UnbindObjects(const FGuid& ObjectId, const TArray<UObject*>& InObjects, UObject* Context)
{
	(void)ObjectId;
	(void)InObjects;
	(void)Context;
}

void UVessaWidgetAnimation::UnbindInvalidObjects(const FGuid& ObjectId, UObject* Context)
{
	(void)ObjectId;
	(void)Context;
}

// Clears pointers that lead out of Tree, such as those a copy still shares with its source. The
// paths stay, so the objects can be found again below a context. Dropping a helper also drops the
// object, since that was located through it.
void UVessaWidgetAnimation::DropForeignReferences(const UVessaWidgetTree* Tree) const
{
	FVessaWidgetAnimationObjectReferenceMap& Map = const_cast<FVessaWidgetAnimationObjectReferenceMap&>(ObjectReferences);
	Map.SyncLengths();
	for (FVessaWidgetAnimationObjectReferences& Entry : Map.References)
	{
		for (FVessaWidgetAnimationObjectReference& Reference : Entry.Array)
		{
			if (Reference.Object && (!IsValid(Reference.Object) || VessaUI::FindEnclosingWidgetTree(Reference.Object) != Tree))
			{
				Reference.Object = nullptr;
			}
			if (IsValid(Reference.HelperWidget) && VessaUI::FindEnclosingWidgetTree(Reference.HelperWidget) != Tree)
			{
				Reference.HelperWidget = nullptr;
				Reference.Object = nullptr;
			}
		}
	}
}

void UVessaWidgetAnimation::ResolveHelperPathsOnce(UVessaWidget* Context) const
{
	// Only the widget that owns this animation may rewrite the stored helpers; another context
	// would point them into a different instance. Testing this before the flag is set keeps such a
	// call from using up the single pass.
	if (bHelperPathsResolved || Context != GetTypedOuter<UVessaWidget>())
	{
		return;
	}
	bHelperPathsResolved = true;
	FVessaWidgetAnimationObjectReferenceMap& Map = const_cast<FVessaWidgetAnimationObjectReferenceMap&>(ObjectReferences);
	Map.SyncLengths();
	for (FVessaWidgetAnimationObjectReferences& Entry : Map.References)
	{
		for (FVessaWidgetAnimationObjectReference& Reference : Entry.Array)
		{
			if (Reference.HelperWidgetPath.IsEmpty())
			{
				continue;
			}
			UVessaWidget* Found = VessaUI::FindWidgetByAnimationPath(Context, Reference.HelperWidgetPath);
			// The path wins over the stored helper. The cached object belonged to the old helper,
			// so it is cleared and looked up again below the new one.
			if (Found && Found != Reference.HelperWidget)
			{
				Reference.HelperWidget = Found;
				Reference.Object = nullptr;
			}
			else if (!Found)
			{
				// When the path finds nothing, pointers that stay inside the context's own tree
				// are kept, and only those leading to another tree are cleared.
				const UVessaWidgetTree* Tree = VessaUI::FindEnclosingWidgetTree(Context);
				if (Reference.Object && (!IsValid(Reference.Object) || VessaUI::FindEnclosingWidgetTree(Reference.Object) != Tree))
				{
					Reference.Object = nullptr;
				}
				if (IsValid(Reference.HelperWidget) && VessaUI::FindEnclosingWidgetTree(Reference.HelperWidget) != Tree)
				{
					Reference.HelperWidget = nullptr;
					Reference.Object = nullptr;
				}
			}
		}
	}
}

// Gives each section its own easing objects. An easing curve that lives outside its section would
// be shared, so editing it through one section would change the other as well.
void UVessaWidgetAnimation::RehomeEasingCurves()
{
	if (!MovieScene)
	{
		return;
	}
	for (UMovieSceneSection* Section : MovieScene->GetAllSections())
	{
		if (!IsValid(Section))
		{
			continue;
		}
		// The channel proxy holds pointers to channel data and must be rebuilt for this section.
		Section->InvalidateChannelProxy();
		for (TScriptInterface<IMovieSceneEasingFunction>* Curve : {&Section->Easing.EaseIn, &Section->Easing.EaseOut})
		{
			UObject* Object = Curve->GetObject();
			if (!Object || Object->IsIn(Section))
			{
				continue;
			}
			// Looks for an object of the same name and exact class already inside the section, so
			// a copy that is present is reused instead of duplicated again.
			UObject* Replacement = StaticFindObjectFast(Object->GetClass(), Section, Object->GetFName(), true);
			if (!Replacement)
			{
				Replacement = StaticDuplicateObject(Object, Section, Object->GetFName());
			}
			*Curve = Replacement;
		}
	}
}

void UVessaWidgetAnimation::PostInitProperties()
{
	Super::PostInitProperties();
	// An object being loaded has not read its saved properties at this point, so the cleanup is
	// limited to newly created instances, whose values may have been copied from a template.
	if (HasAnyFlags(RF_ClassDefaultObject | RF_NeedLoad | RF_WasLoaded))
	{
		return;
	}
	RehomeEasingCurves();
	if (const UVessaWidgetTree* Tree = GetTypedOuter<UVessaWidgetTree>())
	{
		DropForeignReferences(Tree);
	}
}

// UI sequences --------------------------------------------------------------------------------------

UPROPERTY_DEFINITION(UVessaUISequence, PreviewWidgetClass)

UVessaUISequence::UVessaUISequence()
{
	bParentContextsAreSignificant = true;
	if (!HasAnyFlags(RF_ClassDefaultObject))
	{
		MovieScene = CreateDefaultSubobject<UMovieScene>(TEXT("MovieScene"));
		if (MovieScene)
		{
			MovieScene->SetFlags(RF_Transactional);
			MovieScene->SetDisplayRate(FFrameRate(30, 1));
		}
	}
}

void UVessaUISequence::BindPossessableObject(const FGuid& ObjectId, UObject& PossessedObject, UObject* Context)
{
	(void)Context;
	if (!MovieScene)
	{
		return;
	}
	// The class default object serves only as a factory here; the new binding is created inside
	// MovieScene.
	UVessaUIWidgetBinding* Default = GetMutableDefault<UVessaUIWidgetBinding>();
	if (UVessaUIWidgetBinding* Binding = Cast<UVessaUIWidgetBinding>(Default->CreateNewCustomBinding(&PossessedObject, *MovieScene)))
	{
		// The first call adds an entry for the id and the second puts the custom binding in its
		// place, hence the last index: with two earlier references the new one is at index 2.
		BindingReferences.AddBinding(ObjectId, FString());
		BindingReferences.AddOrReplaceBinding(ObjectId, Binding, BindingReferences.GetReferences(ObjectId).Num() - 1);
	}
}

bool UVessaUISequence::CanPossessObject(UObject& Object, UObject* InPlaybackContext) const
{
	(void)InPlaybackContext;
	return Object.IsA<UVessaWidget>() || Object.IsA<UVessaWidgetPresenterComponentBase>();
}

// Returns the topmost widget, not the direct parent, and null for the top widget itself.
// UVessaUIWidgetBinding stores its path from that same top widget, so the path fits when the
// parent serves as the resolve context.
UObject* UVessaUISequence::GetParentObject(UObject* Object) const
{
	UVessaWidget* Widget = Cast<UVessaWidget>(Object);
	if (!Widget || !Widget->GetParent())
	{
		return nullptr;
	}
	UVessaWidget* Top = Widget;
	while (Top->GetParent())
	{
		Top = Top->GetParent();
	}
	return Top;
}

void UVessaUISequence::UnbindPossessableObjects(const FGuid& ObjectId)
{
	BindingReferences.RemoveBinding(ObjectId);
}

void UVessaUISequence::UnbindObjects(const FGuid& ObjectId, const TArray<UObject*>& InObjects, UObject* Context)
{
	BindingReferences.RemoveObjects(ObjectId, InObjects, Context);
}

void UVessaUISequence::UnbindInvalidObjects(const FGuid& ObjectId, UObject* Context)
{
	// A widget binding finds nothing while its presenter has no loaded widget, so failing to
	// resolve does not prove it is stale. One such reference keeps all references of the id.
	for (const FMovieSceneBindingReference* Reference : BindingReferences.GetReferences(ObjectId))
	{
		if (Cast<UVessaUIWidgetBinding>(Reference->CustomBinding.Get()))
		{
			return;
		}
	}
	BindingReferences.RemoveInvalidObjects(ObjectId, Context);
}

// ResolveBinding uses this widget when the context leads to no valid root.
void UVessaUISequence::SetFallbackRootWidget(UVessaWidget* Widget)
{
	FallbackRootWidget = Widget;
}

UVessaWidget* UVessaUISequence::GetFallbackRootWidget() const
{
	return Cast<UVessaWidget>(FallbackRootWidget.Get());
}

// The UI widget binding ------------------------------------------------------------------------------

namespace
{
// Returns the first presenter in the actor's component order, so further presenters on the same
// actor are not considered.
UVessaWidgetPresenterComponentBase* PresenterOf(const AActor* Actor)
{
	if (!Actor)
	{
		return nullptr;
	}
	for (UActorComponent* Component : Actor->GetComponents())
	{
		if (UVessaWidgetPresenterComponentBase* Presenter = Cast<UVessaWidgetPresenterComponentBase>(Component))
		{
			return Presenter;
		}
	}
	return nullptr;
}
}

bool UVessaUIWidgetBinding::SupportsBindingCreationFromObject(const UObject* SourceObject) const
{
	return SourceObject && SourceObject->IsA<UVessaWidget>();
}

UMovieSceneCustomBinding* UVessaUIWidgetBinding::CreateNewCustomBinding(UObject* SourceObject, UMovieScene& OwnerMovieScene)
{
	const FString Base = SourceObject ? SourceObject->GetName() + TEXT("_WidgetBinding") : FString(TEXT("VessaUIWidgetBinding"));
	// The plain name while it is free, so a binding reads as its widget's; a number only tells twins apart.
	FName Name(*Base);
	// The search covers objects of any class, since a name within one outer has to be unique
	// whatever the type.
	if (StaticFindObjectFast(nullptr, &OwnerMovieScene, Name))
	{
		Name = MakeUniqueObjectName(&OwnerMovieScene, UVessaUIWidgetBinding::StaticClass(), Name);
	}
	UVessaUIWidgetBinding* Binding = NewObject<UVessaUIWidgetBinding>(&OwnerMovieScene, Name, RF_Transactional);
	if (Binding)
	{
		Binding->InitializeFrom(SourceObject);
	}
	return Binding;
}

// Accepts a widget, a presenter component or an actor. The last two mean the presenter's root
// widget and so clear the path; any other source, null included, leaves the fields as they are.
void UVessaUIWidgetBinding::InitializeFrom(UObject* SourceObject)
{
	if (UVessaWidget* Widget = Cast<UVessaWidget>(SourceObject))
	{
		UVessaWidget* Root = Widget;
		while (Root->GetParent())
		{
			Root = Root->GetParent();
		}
		PresenterActor.Reset();
		TArray<UObject*> Presenters;
		// A widget is matched to its presenter by scanning the loaded presenters for one that
		// shows its root. If none does, PresenterActor stays reset and the binding depends on the
		// context or the fallback root.
		GetObjectsOfClass(UVessaWidgetPresenterComponentBase::StaticClass(), Presenters);
		for (UObject* Object : Presenters)
		{
			UVessaWidgetPresenterComponentBase* Presenter = static_cast<UVessaWidgetPresenterComponentBase*>(Object);
			if (IsValid(Presenter) && Presenter->GetLoadedWidget() == Root)
			{
				PresenterActor = Presenter->GetOwner();
				break;
			}
		}
		// The root is stored as an empty path, not "/", because GetDesiredBindingName takes an
		// empty path as the sign to use the actor instead.
		WidgetPath = Widget == Root ? FString() : VessaUI::GetWidgetRelativePath(Widget, Root);
	}
	else if (UVessaWidgetPresenterComponentBase* Presenter = Cast<UVessaWidgetPresenterComponentBase>(SourceObject))
	{
		PresenterActor = Presenter->GetOwner();
		WidgetPath.Reset();
	}
	else if (AActor* Actor = Cast<AActor>(SourceObject))
	{
		PresenterActor = Actor;
		WidgetPath.Reset();
	}
}

FString UVessaUIWidgetBinding::GetDesiredBindingName() const
{
	if (!WidgetPath.IsEmpty())
	{
		int32 Slash = INDEX_NONE;
		// For "Panel/Button" the slash is at 5, so the name is the text from 6 on, "Button". A
		// path that ends in its only slash has nothing after it and is returned whole.
		if (WidgetPath.FindLastChar(TEXT('/'), Slash) && Slash + 1 < WidgetPath.Len())
		{
			return WidgetPath.Mid(Slash + 1);
		}
		return WidgetPath;
	}
	const FSoftObjectPath& Path = PresenterActor.ToSoftObjectPath();
	return Path.GetAssetPathString().IsEmpty() ? FString() : Path.GetSubPathString();
}

const UClass* UVessaUIWidgetBinding::GetBoundObjectClass() const
{
	// With a sub-object path the target's type is not known in advance, so only the common base
	// class can be promised.
	return SubObjectPathRelativeToWidget.IsEmpty() ? UVessaWidget::StaticClass() : UObject::StaticClass();
}

// Finds a root widget first and then follows WidgetPath below it. A widget, presenter or actor
// passed as context supplies the root directly and PresenterActor is not consulted; that is used
// only for other contexts that have a world.
FMovieSceneBindingResolveResult UVessaUIWidgetBinding::ResolveBinding(const FMovieSceneBindingResolveParams& ResolveParams, int32 BindingIndex,
	const TSharedRef<UE::MovieScene::FSharedPlaybackState>& SharedPlaybackState) const
{
	(void)BindingIndex;
	(void)SharedPlaybackState;
	UObject* Context = ResolveParams.Context;
	UVessaWidget* Root = nullptr;
	if (UVessaWidget* Widget = Cast<UVessaWidget>(Context))
	{
		Root = Widget;
	}
	else if (UVessaWidgetPresenterComponentBase* Presenter = Cast<UVessaWidgetPresenterComponentBase>(Context))
	{
		Root = Presenter->GetLoadedWidget();
	}
	else if (AActor* Actor = Cast<AActor>(Context))
	{
		UVessaWidgetPresenterComponentBase* Found = PresenterOf(Actor);
		Root = Found ? Found->GetLoadedWidget() : nullptr;
	}
	else if (Context && Context->GetWorld())
	{
		// ResolveObject finds the actor only if it is already in memory; nothing is loaded here.
		AActor* Actor = Cast<AActor>(PresenterActor.ToSoftObjectPath().ResolveObject());
		// Keeps an actor from one world, such as the editor level, from supplying widgets to a
		// sequence playing in another.
		if (Actor && Actor->GetWorld() == Context->GetWorld())
		{
			UVessaWidgetPresenterComponentBase* Found = PresenterOf(Actor);
			Root = Found ? Found->GetLoadedWidget() : nullptr;
		}
	}
	// Reached for each kind of context, including a presenter whose widget is not loaded or no
	// longer valid.
	if (!IsValid(Root))
	{
		const UVessaUISequence* Sequence = Cast<UVessaUISequence>(ResolveParams.Sequence);
		Root = Sequence ? Sequence->GetFallbackRootWidget() : nullptr;
	}
	FMovieSceneBindingResolveResult Result;
	UVessaWidget* Widget = IsValid(Root) ? VessaUI::FindWidgetByBindingPath(Root, WidgetPath) : nullptr;
	if (!Widget)
	{
		return Result;
	}
	// The sub-object is searched by its path inside the found widget; if it is missing, the result
	// holds null rather than the widget.
	Result.Object = SubObjectPathRelativeToWidget.IsEmpty() ? static_cast<UObject*>(Widget)
		: StaticFindObject(UObject::StaticClass(), Widget, *SubObjectPathRelativeToWidget);
	return Result;
}
