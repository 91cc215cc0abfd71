// Stands in for the sources of a core layer that has none yet.
namespace gvt {
} // namespace gvt
