#pragma once
// A small XML reader for lyrics documents: elements, attributes, text, CDATA; comments,
// processing instructions and declarations are skipped. It reports the first problem as a short
// English message and never hands out a partly read tree. Document-type declarations with an
// internal subset are not supported.
#include "CoreMinimal.h"
#include "Templates/SharedPointer.h"

#include <string_view>

#ifndef VESSAGUIEXTENSIONS_API
#define VESSAGUIEXTENSIONS_API
#endif

struct FVessaXmlNode;
struct FVessaXmlFlatDocument;
using FVessaXmlNodePtr = TSharedPtr<FVessaXmlNode>;

struct VESSAGUIEXTENSIONS_API FVessaXmlNode
{
	// As written, namespace prefix included; empty for a text node.
	FString Name;
	// Entity-decoded values; keys ignore case, so a repeated attribute replaces the earlier one.
	TMap<FString, FString> Attributes;
	TArray<FVessaXmlNodePtr> Children;
	// The text of a text node.
	FString Text;

	bool IsText() const { return Name.IsEmpty(); }
	// The name after its last ":".
	FString GetLocalName() const;
	bool HasLocalName(const TCHAR* LocalName) const;
	// Empty when absent.
	FString GetAttribute(const TCHAR* AttributeName) const;
	// The first element below this one (not this one) with the local name, depth-first, each
	// element checked before its own children.
	FVessaXmlNodePtr FindDescendant(const TCHAR* LocalName) const;
	// Every element below with the local name, in document order; a match is not searched further.
	void CollectDescendants(const TCHAR* LocalName, TArray<FVessaXmlNodePtr>& OutNodes) const;
	// All text below this node, depth-first.
	FString GetTextContent() const;

private:
	void AppendTextContent(FString& Out) const;
};

class VESSAGUIEXTENSIONS_API FVessaXmlReader
{
public:
	// Elements may nest this deep, the root counting as one.
	static constexpr int32 MaxDepth = 256;

	// The text is read in place, not copied: it must outlive the reader and every flat document
	// read from it. A temporary would be gone first, so none is taken.
	FVessaXmlReader(const FString& InSource, int32 InPosition = 0) : Source(InSource.View()), Position(InPosition) {}
	FVessaXmlReader(FString&&, int32 = 0) = delete;

	// Skips white space, comments, processing instructions and declarations.
	bool SkipMisc();
	// The element at the current position, null on failure.
	FVessaXmlNodePtr ParseElement();
	// The element at the current position into Out's node array; its index, INDEX_NONE on
	// failure. Out refers to the source text and lives no longer than it.
	int32 ParseElement(FVessaXmlFlatDocument& Out);
	FString ReadName();

	bool IsAtEnd() const { return Position >= SourceLen(); }
	int32 GetPosition() const { return Position; }
	// The first failure's message; empty while nothing failed.
	const FString& GetError() const { return Error; }

private:
	bool ParseAttributes(FVessaXmlFlatDocument& Doc, int32 NodeIndex, bool& bOutSelfClosed);
	bool ParseContent(FVessaXmlFlatDocument& Doc, int32 NodeIndex);
	std::u16string_view ReadNameView();
	bool LookingAt(const TCHAR* Text) const;
	// Index of Text at or after From, INDEX_NONE when missing.
	int32 FindFrom(const TCHAR* Text, int32 From) const;
	void Fail(const FString& Message);

	int32 SourceLen() const { return static_cast<int32>(Source.size()); }

	std::u16string_view Source;
	int32 Position = 0;
	int32 Depth = 0;
	FString Error;
};

// Resolves the five named references (any case) and numeric ones; unknown references stay as
// written. References above U+FFFF become surrogate pairs, codes past U+10FFFF U+FFFD.
VESSAGUIEXTENSIONS_API FString DecodeXmlEntities(const FString& Text);
