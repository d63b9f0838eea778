// Anchor of the DUVIdoror library target.
namespace {
[[maybe_unused]] constexpr int kAnchor = 0;
}
