// Anchor of the Plimsa library target.
namespace {
[[maybe_unused]] constexpr int kAnchor = 0;
}
