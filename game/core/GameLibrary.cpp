// The game library; its subsystems arrive in their own folders.
namespace qp::game {}
