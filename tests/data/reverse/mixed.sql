set nocount on
go
create table p (id int not null, name varchar(30), primary key (id))
go
create table c (id int, p_id int, note text default x y)
go
create table c (id int, p_id int, foreign key fk_c (p_id) references p)
go
alter table c add primary key (id, p_id
go
alter table c add constraint fk_x foreign key (q) references nowhere
go
create index ix_c on c (missing)
go
