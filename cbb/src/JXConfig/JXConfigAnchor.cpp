// Anchor of the JXConfig library target.
namespace {
[[maybe_unused]] constexpr int kAnchor = 0;
}
