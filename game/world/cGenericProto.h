#pragma once

#include <string>

namespace Orvel {

class Graphics;
class Image;

// The base of every prototype: the data of one kind of object, customer, minigame or trophy,
// read from INI files once and shared by every instance. Prototypes give their images back to
// the image cache when they go.
class cGenericProto {
public:
    cGenericProto() = default;
    cGenericProto(const cGenericProto&) = delete;
    cGenericProto& operator=(const cGenericProto&) = delete;
    virtual ~cGenericProto() = default;

    // The base remembers the path as the prototype's name and reports progress from + span.
    // Kinds that read their own files override it; those whose names matter call the base last.
    virtual void Load(const std::string& path, float progressFrom, float progressSpan);
    virtual void ReleaseImages() {}
    virtual void DrawAllImages(Graphics& graphics) { static_cast<void>(graphics); }
    // The picture that stands for the kind in goal boxes (customer kinds have one); null otherwise.
    virtual Image* GetIconImage() const { return nullptr; }

    // The path it was loaded from; empty when its load does not run the base operation.
    const std::string& GetName() const { return mName; }

protected:
    std::string mName;
};

} // namespace Orvel
